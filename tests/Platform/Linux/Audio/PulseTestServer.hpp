#pragma once

#include "../TempFolder.hpp"
#include "Support/HelperProcess.hpp"
#include "Support/Patience.hpp"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace orvane::testing {

// A private PulseAudio server with one null sink ("orvane_test", 48 kHz float stereo) in a temporary folder, for
// the lifetime of the object, keeping stream volumes for the next streams like them as a stock setup does, plus any further modules asked for ("module-null-source source_name=…") and daemon
// options ("--enable-memfd=no"). It answers at address(); its sink's monitor records what was played. The server and
// its clients are helpers, which end with the test. Every wait is bounded; the server is stopped and its folder
// removed at the end.
class PulseTestServer {
public:
    static constexpr const char* kSink = "orvane_test";

    explicit PulseTestServer(std::vector<std::string> extraModules = {}, std::vector<std::string> options = {})
        : extraModules_(std::move(extraModules)), options_(std::move(options)) {
        binary_ = findProgram("pulseaudio");
        if (binary_.empty()) {
            problem_ = "pulseaudio is not installed (scripts/install-deps installs it)";
            return;
        }
        address_ = "unix:" + (folder_.path() / "native").string();
        start();
    }

    ~PulseTestServer() { stop(); }

    // Starts the server (again) at the same address; isRunning() tells whether it answers.
    void start() {
        const auto runtime = folder_.path() / "runtime";
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        // The sink never rewinds: a rewind replaces sound already mixed, which a real device has not played yet
        // but its monitor has already handed to a recorder. A player a loaded machine had kept waiting made the sink
        // rewind to play it at once, and the recording lost the head of the click it then played whole.
        std::vector<std::string> args{binary_.string(), "-n", "--daemonize=no", "--exit-idle-time=-1",
                                      "--system=false", "--use-pid-file=no", "--realtime=no",
                                      "--high-priority=no", "--log-target=stderr",
                                      "-L", std::string("module-null-sink sink_name=") + kSink +
                                                " rate=48000 channels=2 format=float32le norewinds=1",
                                      "-L", "module-native-protocol-unix auth-anonymous=1 socket=" +
                                                (folder_.path() / "native").string(),
                                      "-L", "module-stream-restore"};
        for (const auto& module : extraModules_) {
            args.push_back("-L");
            args.push_back(module);
        }
        args.insert(args.end(), options_.begin(), options_.end());
        // Its own home and runtime folders, so it never touches (or meets) the user's server.
        std::vector<std::string> env{"HOME=" + folder_.path().string(), "XDG_RUNTIME_DIR=" + runtime.string(),
                                     "PULSE_RUNTIME_PATH=" + runtime.string(),
                                     "PULSE_STATE_PATH=" + (folder_.path() / "state").string(),
                                     "PATH=/usr/bin:/bin"};
        problem_.clear();
        pid_ = spawn(args, env, folder_.path() / "server.log");
        if (pid_ <= 0) {
            problem_ = "pulseaudio could not be started";
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!answers() && std::chrono::steady_clock::now() < deadline) {
            if (helperEnded(pid_)) {
                endHelper(pid_);
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!answers()) problem_ = "the private pulseaudio server did not come up; see its log";
    }

    // Stops the server; its address then refuses connections.
    void stop() {
        if (pid_ <= 0) return;
        endHelper(pid_);
        pid_ = -1;
    }

    PulseTestServer(const PulseTestServer&) = delete;
    PulseTestServer& operator=(const PulseTestServer&) = delete;

    bool isRunning() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }
    const std::string& address() const { return address_; }
    const std::filesystem::path& folder() const { return folder_.path(); }

    // Runs a PulseAudio command-line tool against this server; true when it succeeded in time.
    bool run(const std::string& program, const std::vector<std::string>& arguments) const {
        const pid_t pid = startClient(program, arguments);
        if (pid <= 0) return false;
        const auto end = waitForHelper(pid);
        return end && end->exited && end->code == 0;
    }

    // Starts a client program of this server (such as a player) in the background; its process identifier, or -1. It
    // leads a process group, which stopClient() ends whole (a shell's commands too).
    pid_t startClient(const std::string& program, const std::vector<std::string>& arguments) const {
        const auto binary = findProgram(program);
        if (binary.empty()) return -1;
        std::vector<std::string> args{binary.string()};
        args.insert(args.end(), arguments.begin(), arguments.end());
        return spawn(args, {"PULSE_SERVER=" + address_, "HOME=" + folder_.path().string()},
                     folder_.path() / (program + ".log"));
    }

    // Ends a client started with startClient().
    static void stopClient(pid_t pid) {
        if (pid > 0) endHelper(pid, SIGKILL);
    }

private:
    static pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                       const std::filesystem::path& log) {
        const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (output < 0) return -1;
        const pid_t pid = startHelper(args, env, {output, output, {}});
        ::close(output);
        return pid;
    }

    bool answers() const {
        if (pid_ <= 0 || !std::filesystem::exists(folder_.path() / "native")) return false;
        int error = 0;
        pa_simple* probe = pa_simple_new(address_.c_str(), "Orvane test probe", PA_STREAM_PLAYBACK, nullptr, "probe",
                                         &kProbeSpec, nullptr, nullptr, &error);
        if (!probe) return false;
        pa_simple_free(probe);
        return true;
    }

    static constexpr pa_sample_spec kProbeSpec{PA_SAMPLE_FLOAT32LE, 48'000, 2};

    std::vector<std::string> extraModules_;
    std::vector<std::string> options_;
    TempFolder folder_;
    std::filesystem::path binary_;
    std::string address_;
    std::string problem_;
    pid_t pid_ = -1;
};

} // namespace orvane::testing
