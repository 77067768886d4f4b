/*
 * Starts a program with its output sent to files, waits for it under a time limit, and turns what
 * it left behind into strings, log lines and RGB pictures that tests can check. runHeadless builds
 * the command line, runProgram starts a Child with it, and the output files are read once the wait
 * has ended and the child is reaped. A Child holds a positive process id from start until wait,
 * ended or kill reaps it. The two image readers fill the same Picture layout, so colour checks
 * work alike on screenshots and X dumps.
 */
#include "DesktopRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/render/Image.h"

namespace fs = std::filesystem;

namespace desktop_test {
namespace {

// A file that is missing or cannot be opened reads as "", which the callers treat the same as an
// empty one.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

std::vector<std::string> RunResult::outLines() const {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "dovrin-desktop-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs a writable buffer. On failure the path
    // stays empty, which the destructor checks before removing anything.
    char* made = mkdtemp(tmpl.data());
    _path = made ? made : "";
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing out of a
    // destructor.
    if (!_path.empty()) fs::remove_all(_path, ec);
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
    // The unnamed stream closes at the end of this statement, so the text is on file before the
    // path is handed to a child process.
    std::ofstream(file(name), std::ios::binary) << text;
    return file(name);
}

std::string dovrinPath() { return std::string(DOVRIN_BINARY_DIR) + "/dovrin"; }

bool programExists(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string d; std::getline(dirs, d, ':');) {
        if (!d.empty() && access((d + "/" + name).c_str(), X_OK) == 0) return true;
    }
    return false;
}

Child::~Child() { kill(); }

bool Child::start(const std::vector<std::string>& argv, const std::string& outPath, const std::string& errPath,
                  const std::vector<std::string>& env) {
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Standard input is empty, so a child that reads it sees end of file instead of waiting on
        // the terminal.
        int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // The child leads its own process group, so kill() can also reach the processes it starts,
        // such as those under xvfb-run.
        setpgid(0, 0);
        // This runs after the fork, so the test's own environment is unchanged, and before execvp,
        // so a PATH given in env decides where argv[0] is found. putenv keeps the pointer, which
        // is valid here because env outlives the exec.
        for (const std::string& e : env) {
            if (e.find('=') == std::string::npos)
                unsetenv(e.c_str());
            else
                putenv(const_cast<char*>(e.c_str()));
        }
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached when execvp fails. start() has still returned true in the parent, so a program
        // that was not found shows up as exit code 127 from wait().
        _exit(127);
    }
    _pid = pid;
    return pid > 0;
}

int Child::wait(double timeoutSeconds, bool* timedOut) {
    if (timedOut) *timedOut = false;
    if (_pid <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int status = 0;
    // WNOHANG makes waitpid answer 0 while the child runs, which leaves room to check the deadline
    // between polls.
    while (waitpid(_pid, &status, WNOHANG) != _pid) {
        if (std::chrono::steady_clock::now() > deadline) {
            if (timedOut) *timedOut = true;
            kill();
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The child is reaped and its id may be reused, so it is forgotten here; a later kill() or the
    // destructor then does nothing.
    _pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// exitCode is written only when the answer is true. That answer also reaps the child, so a wait()
// afterwards returns -1.
bool Child::ended(int& exitCode) {
    int status = 0;
    if (_pid <= 0 || waitpid(_pid, &status, WNOHANG) != _pid) return false;
    _pid = -1;
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

// The negative id signals the whole process group; the second signal covers a child that has not
// yet reached setpgid. The blocking waitpid then collects the child so that no zombie is left.
void Child::kill() {
    if (_pid <= 0) return;
    ::kill(-_pid, SIGKILL);
    ::kill(_pid, SIGKILL);
    int status = 0;
    waitpid(_pid, &status, 0);
    _pid = -1;
}

std::string readFile(const std::string& path) { return readAll(path); }

bool waitForText(const std::string& path, const std::string& text, double timeoutSeconds, int times) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    auto count = [&] {
        const std::string all = readAll(path);
        int n = 0;
        // Matches do not overlap: the search resumes after the one found, so "aa" occurs twice in
        // "aaaa".
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size())) ++n;
        return n;
    };
    // Each poll rereads the file from its start, and a file not yet created counts as 0 matches,
    // so waiting may begin before the child has written anything.
    while (count() < times) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

RunResult runProgram(const std::vector<std::string>& argv, const TempDir& dir, double timeoutSeconds,
                     const std::vector<std::string>& env) {
    RunResult r;
    const std::string outPath = dir.file(".stdout"), errPath = dir.file(".stderr");
    Child child;
    if (!child.start(argv, outPath, errPath, env)) return r;
    // The output is read after this, when the child has ended or been killed, so a timed-out run
    // still hands back what it had written.
    r.exitCode = child.wait(timeoutSeconds, &r.timedOut);
    r.out = readAll(outPath);
    r.err = readAll(errPath);
    return r;
}

RunResult runHeadless(const std::vector<std::string>& args, const TempDir& dir, double timeoutSeconds) {
    std::vector<std::string> argv = {dovrinPath(), "--headless", "--data", dir.file("data")};
    // The caller's args come last, so a test can pass a second --data, as the bad data folder
    // cases do.
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, dir, timeoutSeconds);
}

std::string missingInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    size_t at = 0;
    for (const std::string& want : expected) {
        size_t i = at;
        while (i < lines.size() && lines[i] != want) ++i;
        if (i == lines.size()) {
            return "\"" + want + "\" missing after line " + std::to_string(at) +
                   (at < lines.size() ? " (\"" + lines[at] + "\")" : std::string(" (end of the log)"));
        }
        at = i + 1;
    }
    return "";
}

bool Picture::at(int x, int y, int r, int g, int b, int tolerance) const {
    // Points outside the picture match no colour, so callers may probe computed positions without
    // checking them first.
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

long Picture::count(int r, int g, int b, int tolerance) const {
    long n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) n += at(x, y, r, g, b, tolerance) ? 1 : 0;
    return n;
}

bool Picture::centroid(int r, int g, int b, double& cx, double& cy, int tolerance) const {
    double sx = 0, sy = 0;
    long n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (at(x, y, r, g, b, tolerance)) {
                sx += x;
                sy += y;
                ++n;
            }
    // Without a match cx and cy keep their old values, and the division by zero is avoided.
    if (n == 0) return false;
    cx = sx / n;
    cy = sy / n;
    return true;
}

bool readPng(const std::string& path, Picture& out) {
    const std::string bytes = readAll(path);
    eng::Image image;
    if (bytes.empty() || !image.loadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
        return false;
    out.width = image.getWidth();
    out.height = image.getHeight();
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    // The decoded image has 4 bytes a pixel and Picture has 3, so the fourth is dropped.
    for (size_t i = 0, n = static_cast<size_t>(out.width) * out.height; i < n; ++i)
        for (int c = 0; c < 3; ++c) out.rgb[i * 3 + c] = image.getData()[i * 4 + c];
    return true;
}

bool readXwd(const std::string& path, Picture& out, std::string* why) {
    auto fail = [why](const std::string& w) {
        if (why) *why = w;
        return false;
    };
    const std::string d = readAll(path);
    if (d.size() < 100) return fail("too short");
    // The header is 25 big-endian 32-bit fields, then the window name, then the colour map.
    auto field = [&d](size_t i) {
        const auto* p = reinterpret_cast<const uint8_t*>(d.data()) + i * 4;
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    };
    const uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5);
    const uint32_t byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12);
    const uint32_t redMask = field(14), greenMask = field(15), blueMask = field(16), ncolors = field(19);
    if (format != 2) return fail("not a ZPixmap dump");
    if (bitsPerPixel != 24 && bitsPerPixel != 32) return fail("unsupported bits per pixel " + std::to_string(bitsPerPixel));
    // Xvfb's 24-bit screens pack 3 bytes a pixel but pad each line to 4 bytes a pixel.
    const size_t bpp = bitsPerPixel / 8;
    // headerSize already includes the window name, and a colour map entry takes 12 bytes. With a
    // header of 160 bytes and 256 colours the pixels start at 160 + 3072 = 3232.
    const size_t start = headerSize + static_cast<size_t>(ncolors) * 12;
    if (bytesPerLine < width * bpp || d.size() < start + static_cast<size_t>(bytesPerLine) * height)
        return fail("truncated pixels");
    // Counts the zero bits below the mask: 0xff0000 gives 16. The test of m itself ends the loop
    // for a zero mask.
    auto shiftOf = [](uint32_t m) {
        int s = 0;
        while (m && !(m & 1)) {
            m >>= 1;
            ++s;
        }
        return s;
    };
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    for (uint32_t y = 0; y < height; ++y) {
        // Rows are bytesPerLine apart, not width * bpp, because of the padding.
        const auto* row = reinterpret_cast<const uint8_t*>(d.data()) + start + static_cast<size_t>(y) * bytesPerLine;
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = row + x * bpp;
            // Byte order 0 puts the lowest byte first. Bytes 1e 1e dc then make 0xdc1e1e, and a
            // red mask of 0xff0000 yields 0xdc = 220.
            uint32_t v = 0;
            for (size_t k = 0; k < bpp; ++k)
                v |= uint32_t(p[byteOrder == 0 ? k : bpp - 1 - k]) << (8 * k);
            uint8_t* o = &out.rgb[(static_cast<size_t>(y) * width + x) * 3];
            o[0] = static_cast<uint8_t>((v & redMask) >> shiftOf(redMask));
            o[1] = static_cast<uint8_t>((v & greenMask) >> shiftOf(greenMask));
            o[2] = static_cast<uint8_t>((v & blueMask) >> shiftOf(blueMask));
        }
    }
    return true;
}

}  // namespace desktop_test
