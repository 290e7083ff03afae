// A stand-in for a program that another starts (an app, a link's handler, a screen locker): it writes the
// descriptors it was started with to the file its first argument names, one a line with what each is open on, and
// its environment, one variable a line, to that name with ".environment" added.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

namespace {

bool write(const std::string& output, const std::string& text) {
    const std::string partial = output + ".partial";
    FILE* file = std::fopen(partial.c_str(), "w");
    if (!file) return false;
    std::fputs(text.c_str(), file);
    return std::fclose(file) == 0 && std::rename(partial.c_str(), output.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string lines;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return 1;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == ::dirfd(dir)) continue;
        char target[4096] = {};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
        lines += std::string(entry->d_name) + " " + (length > 0 ? std::string(target, std::size_t(length)) : "?") + "\n";
    }
    ::closedir(dir);
    std::string variables;
    for (char** variable = environ; *variable; ++variable) variables += std::string(*variable) + "\n";
    // Whole or not at all, so a reader never sees half a list; the descriptors last, so the environment is there by
    // the time they are.
    const std::string output = argv[1];
    return write(output + ".environment", variables) && write(output, lines) ? 0 : 1;
}
