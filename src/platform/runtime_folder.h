// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

// Where the session names no runtime folder (XDG_RUNTIME_DIR), gives the libraries
// that look for one a fresh, empty folder of the program's own, removed when the
// program ends, however it ends but by SIGKILL of its whole process group: without
// one, Qt warns and makes a folder in /tmp that stays. Call it first, while the
// program has one thread: a small process of its own waits for the end, and removes
// the folder then.
void provide_runtime_folder();
