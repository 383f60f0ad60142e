// Writes the autostart entry that the setting "Start Vorlane when I log in" writes, to be
// installed beside the program: the program's own code writes both, so they cannot differ.
//
//     vorlane_write_autostart FOLDER EXECUTABLE
//
// writes FOLDER/vorlane.desktop that starts EXECUTABLE.
#include "ui/Autostart.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER EXECUTABLE\n", argv[0]);
        return 2;
    }
    try {
        vorlane::Autostart(argv[1]).Enable(argv[2]);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
