#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Read once, before any thread exists: umask can only be read by setting it.
const mode_t process_umask = [] {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}();

// The reason of the first failed write to standard output, kept for the
// check at the end.
int stdout_failure = 0;

std::string reason(int error) {
    return error != 0 ? std::string(strerror(error)) : std::string("write error");
}

std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return path.substr(0, slash + 1);
}

std::string real_path(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return "";
    std::string result = real;
    free(real);
    return result;
}

// What a path would destroy if written: an existing regular file by its
// device and inode, a new file by its folder's real path and its name.
struct file_key {
    enum { none, existing, new_file } kind = none;
    dev_t dev = 0;
    ino_t ino = 0;
    std::string name;
};

file_key key_of(const std::string& path) {
    file_key key;
    if (path.empty() || path == "-") return key;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode)) {
            key.kind = file_key::existing;
            key.dev = st.st_dev;
            key.ino = st.st_ino;
        }
        return key;
    }
    std::string folder = folder_of(path);
    std::string real_folder = real_path(folder.empty() ? "." : folder);
    if (real_folder.empty()) return key;  // cannot be written anyway
    key.kind = file_key::new_file;
    key.name = real_folder + "/" + path.substr(folder.size());
    return key;
}

}  // namespace

output_file::~output_file() {
    discard();
}

bool output_file::open(const std::string& path, std::string& error) {
    discard();
    write_protected_ = false;
    if (is_standard_output(path)) {
        // Written in place, whatever it is: a file opened for appending
        // (>>) keeps its earlier lines.
        file_ = stdout;
        is_stdout_ = true;
        return true;
    }
    mode_t mode = 0666 & ~process_umask;
    target_ = path;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            error = "is a folder";
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            // A terminal, a pipe or a device: written in place, never
            // truncated, and nothing to replace.
            int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0) file_ = fdopen(fd, "w");
            if (!file_) {
                error = reason(errno);
                if (fd >= 0) close(fd);
            }
            return file_ != nullptr;
        }
        // A file its owner made read-only is refused, as a shell's > does
        // (and as root's would not, so the mode bits count too).
        if (access(path.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0) {
            error = "it is write-protected";
            write_protected_ = true;
            return false;
        }
        // Replace the file itself, not a link to it, and keep its mode.
        std::string real = real_path(path);
        if (!real.empty()) target_ = real;
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        error = reason(errno);
        return false;
    }

    // Beside the final name, so that the rename stays on one file system.
    std::string folder = folder_of(target_);
    std::string name = target_.substr(folder.size());
    temp_ = folder + "." + name.substr(0, 200) + ".XXXXXX";
    int fd = mkstemp(temp_.data());
    if (fd < 0) {
        error = "no temporary file can be made in " + (folder.empty() ? "./" : folder) + ": " +
                reason(errno);
        temp_.clear();
        return false;
    }
    file_ = fdopen(fd, "w");
    if (!file_) {
        error = reason(errno);
        close(fd);
        unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    if (fchmod(fd, mode) != 0) {
        error = reason(errno);
        discard();
        return false;
    }
    return true;
}

bool output_file::failed() {
    if (!file_ || !ferror(file_)) return false;
    int& first = is_stdout_ ? stdout_failure : failure_;
    if (first == 0) first = errno != 0 ? errno : EIO;
    return true;
}

bool output_file::finish(std::string& error) {
    if (!file_) return true;
    if (is_stdout_) {  // checked once for everything at the end
        file_ = nullptr;
        is_stdout_ = false;
        return true;
    }
    errno = 0;
    bool whole = fflush(file_) == 0 && !ferror(file_);
    int failure = whole ? 0 : failure_ != 0 ? failure_ : errno;
    if (fclose(file_) != 0 && whole) {
        whole = false;
        failure = errno;
    }
    file_ = nullptr;
    if (!temp_.empty()) {
        if (whole && rename(temp_.c_str(), target_.c_str()) != 0) {
            whole = false;
            failure = errno;
        }
        if (!whole) unlink(temp_.c_str());
        temp_.clear();
    }
    if (!whole) error = reason(failure);
    return whole;
}

void output_file::discard() {
    if (file_ && !is_stdout_) fclose(file_);
    file_ = nullptr;
    is_stdout_ = false;
    failure_ = 0;
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
}

bool write_whole_file(const std::string& path, const std::vector<unsigned char>& bytes,
                      std::string& error) {
    output_file out;
    if (!out.open(path, error)) return false;
    if (fwrite(bytes.data(), 1, bytes.size(), out.stream()) != bytes.size() || out.failed()) {
        error = reason(errno);
        out.discard();
        return false;
    }
    return out.finish(error);
}

bool is_standard_output(const std::string& path) {
    if (path == "-") return true;
    struct stat out, named;
    return fstat(STDOUT_FILENO, &out) == 0 && stat(path.c_str(), &named) == 0 &&
           out.st_dev == named.st_dev && out.st_ino == named.st_ino;
}

bool standard_output_ok(std::string& error) {
    errno = 0;
    bool whole = fflush(stdout) == 0 && !ferror(stdout);
    int failure = whole ? 0 : stdout_failure != 0 ? stdout_failure : errno;
    if (fclose(stdout) != 0 && whole) {
        whole = false;
        failure = errno;
    }
    if (!whole) error = reason(failure);
    return whole;
}

bool same_file(const std::string& a, const std::string& b) {
    file_key x = key_of(a), y = key_of(b);
    if (x.kind == file_key::none || x.kind != y.kind) return false;
    if (x.kind == file_key::existing) return x.dev == y.dev && x.ino == y.ino;
    return x.name == y.name;
}
