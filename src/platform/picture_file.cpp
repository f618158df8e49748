// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "platform/picture_file.h"

#include "platform/held_messages.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the file opened as `fd` is, when it is no picture file at all.
const char *not_a_file(int fd)
{
    struct stat status;
    if (fstat(fd, &status) != 0)
        return "it cannot be examined";
    if (S_ISREG(status.st_mode))
        return nullptr;
    if (S_ISDIR(status.st_mode))
        return "it is a folder, not a picture";
    if (S_ISFIFO(status.st_mode))
        return "it is a pipe, not a picture file";
    if (S_ISSOCK(status.st_mode))
        return "it is a socket, not a picture file";
    return "it is a device, not a picture file";
}

// The working directory, for a message: its name, or that it has been deleted.
QString working_directory()
{
    const QString path = QDir::currentPath();
    if (!path.isEmpty())
        return path;
    // The system still knows the name that the folder had.
    QString was = QFile::symLinkTarget(QStringLiteral("/proc/self/cwd"));
    if (was.endsWith(QLatin1String(" (deleted)")))
        was.chop(10);
    if (was.isEmpty())
        return QStringLiteral("the folder it was started in, which has been deleted");
    return was + QStringLiteral(", a folder that has been deleted");
}

// The picture in `file`, or a null image and why.
QImage decode(QFile &file, QString &reason)
{
    // Told the format, the reader leaves Qt's plugins for other formats unloaded, with
    // what they load in turn: half a megabyte, and a millisecond of the start. A
    // picture in another format is still read, by whichever plugin knows it.
    QImageReader png(&file, "png");
    png.setAutoDetectImageFormat(false);
    QImageReader any(&file);
    QImageReader &reader = png.canRead() ? png : any;
    if (const QSize size = reader.size(); size.width() > largest_picture.width()
                                         || size.height() > largest_picture.height()) {
        reason = QStringLiteral("it is %1 x %2, larger than the %3 x %4 this game shows")
                         .arg(size.width()).arg(size.height())
                         .arg(largest_picture.width()).arg(largest_picture.height());
        return {};
    }
    QImage picture = reader.read();
    if (picture.isNull())
        reason = reader.errorString();
    return picture;
}

} // namespace

QImage read_picture(const char *name)
{
    // The picture is decoded whole, then cut to the window, so it is held whole for a
    // moment: its size is checked before it is decoded, so that a hostile file cannot
    // exhaust memory, and the reader's own limit (128 MiB by default, less than a
    // photo's) lets the largest through, at up to 8 bytes a pixel for 16-bit colour.
    QImageReader::setAllocationLimit(
            int(qint64(largest_picture.width()) * largest_picture.height() * 8 / (1024 * 1024)) + 1);
    // The decoder's own warnings are
    // held back: a picture that is drawn needs none, and a refused one is told in one
    // line.
    const std::string failure = std::string("cannot read the picture \"") + name + '"';
    HeldMessages messages(failure.c_str());
    QFile file;
    QString reason;
    QImage picture;
    // Without O_NONBLOCK, opening a pipe waits for a writer, perhaps for ever; only a
    // plain file is then read, so nothing else blocks.
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        reason = QString::fromLocal8Bit(std::strerror(errno));
    else if (const char *what = not_a_file(fd)) {
        reason = QString::fromLatin1(what);
        ::close(fd);
    } else if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        reason = file.errorString();
    } else {
        picture = decode(file, reason);
    }
    const QString decoder_said = messages.first();
    if (picture.isNull()) {
        if (!decoder_said.isEmpty())
            reason += QStringLiteral(" (%1)").arg(decoder_said);
        std::fprintf(stderr, "zirkova: cannot read the picture \"%s\" in %s: %s\n", name,
                     qPrintable(working_directory()), qPrintable(reason));
        return {};
    }
    return picture;
}
