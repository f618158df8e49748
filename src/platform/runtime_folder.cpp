// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "platform/runtime_folder.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <string>
#include <unistd.h>

namespace {

int remove_entry(const char *path, const struct stat *, int, struct FTW *)
{
    ::remove(path);
    return 0;
}

} // namespace

void provide_runtime_folder()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return;
    const char *tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/zirkova-runtime-XXXXXX";
    int ends[2];
    // Made with mode 0700, as the folder must be.
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    if (!mkdtemp(folder.data())) {
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    const pid_t remover = fork();
    if (remover < 0) {
        ::rmdir(folder.c_str());
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    if (remover == 0) {
        // The remover: it holds nothing of the game's, so that whoever waits on the
        // game's output or descriptors is not kept waiting, and it outlives a Ctrl+C
        // or a SIGTERM sent to the whole group, which the game itself does not.
        for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
            std::signal(sig, SIG_IGN);
        const int watched = fcntl(ends[0], F_DUPFD, 3);
        const int null = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd < 3; ++fd)
            dup2(null, fd);
        close_range(3, watched - 1, 0);
        close_range(watched + 1, ~0U, 0);
        // Its own copy of the write end is closed above: the pipe ends when the game does.
        char byte;
        while (::read(watched, &byte, 1) < 0) {
        }
        nftw(folder.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
        _exit(0);
    }
    ::close(ends[0]);
    // The write end stays open, unused, in the game alone (close-on-exec keeps it
    // out of anything the game starts).
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}
