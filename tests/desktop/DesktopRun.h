// Runs the built program as a child process and reads what it left behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop_test {

struct RunResult {
    int exitCode = -1;      // -1 when killed or not started
    bool timedOut = false;
    std::string out, err;   // standard output (the headless log) and standard error
    std::vector<std::string> outLines() const;
};

// A fresh folder under the system temp folder, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return _path; }
    std::string file(const std::string& name) const { return _path + "/" + name; }
    // Writes name with text; answers the full path.
    std::string write(const std::string& name, const std::string& text) const;

private:
    std::string _path;
};

// A child process with its standard output and error in files; killed when dropped while running.
class Child {
public:
    Child() = default;
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    // argv[0] is looked up on PATH; env entries ("NAME=value") are added to the environment, and a
    // bare "NAME" is taken out of it.
    bool start(const std::vector<std::string>& argv, const std::string& outPath, const std::string& errPath,
               const std::vector<std::string>& env = {});
    // The exit code, or -1 when it was killed (timedOut tells whether the wait ran out).
    int wait(double timeoutSeconds, bool* timedOut = nullptr);
    // True once the child has ended, with its exit code (-1 when killed by a signal); never blocks.
    bool ended(int& exitCode);
    void kill();
    bool running() const { return _pid > 0; }

private:
    int _pid = -1;
};

std::string readFile(const std::string& path);
// Polls the file until it contains text (at least `times` times); false after timeoutSeconds.
bool waitForText(const std::string& path, const std::string& text, double timeoutSeconds, int times = 1);

std::string dovrinPath();
// argv[0] is looked up on PATH; the child is killed after timeoutSeconds. env as for Child::start.
RunResult runProgram(const std::vector<std::string>& argv, const TempDir& dir, double timeoutSeconds = 20.0,
                     const std::vector<std::string>& env = {});
// The program headless with its data folder in dir, plus args.
RunResult runHeadless(const std::vector<std::string>& args, const TempDir& dir, double timeoutSeconds = 20.0);

bool programExists(const std::string& name);

// "" when every expected line occurs, in this order (other lines between them allowed); otherwise
// the first expected line that is missing, with where the search stood.
std::string missingInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected);

// RGB pixels, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    bool at(int x, int y, int r, int g, int b, int tolerance = 3) const;
    // Pixels within tolerance of the colour.
    long count(int r, int g, int b, int tolerance = 3) const;
    // The mean position of those pixels (x, y from the top-left); false when there are none.
    bool centroid(int r, int g, int b, double& x, double& y, int tolerance = 3) const;
};
bool readPng(const std::string& path, Picture& out);
// An X window dump (xwd) of a TrueColor screen.
bool readXwd(const std::string& path, Picture& out, std::string* why = nullptr);

}  // namespace desktop_test
