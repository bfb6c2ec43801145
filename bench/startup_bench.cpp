// The start-up end to end: the client executable, run until its start-up is ready against the
// local server's large world, beside an honest floor: a process of its own (bench/startup_floor)
// that sends the same requests one after another on one kept-alive connection and parses each
// reply into a Boost.JSON tree.
//
// One run starts farm-sandbox as a child (free ports, its data in a temporary folder), primes a
// returning player (the first run creates the identity and fills the bundle cache, untimed), then:
//   Startup/client_returning  `farm --headless --until-ready` on the primed data folder, from
//                             spawn to its outcome line (the time to ready); after each client run
//                             the floor runs once, so the two are measured under the same
//                             conditions. Counters (means): client_ms, client_exit_ms (spawn to
//                             exit, the teardown after ready included), fill_ms (what the loading
//                             bar's minimum fill held the start-up, as the client prints it),
//                             client_less_fill_ms, chain_ms (the identity step to the salesman
//                             step, as printed, and chain_frames, the same in frames), floor_ms,
//                             less_fill_over_floor, peak_rss_mb (the largest of the client runs)
//                             and floor_rss_mb; the smallest and largest of the runs:
//                             client_less_fill_min_ms, client_less_fill_max_ms, floor_min_ms and
//                             floor_max_ms.
//   Startup/client_window     the same in a window (with --startup_window; needs a display: where
//                             there is none, run the benchmark under `xvfb-run -a`, from the
//                             Debian package xvfb).
//   Startup/floor             the floor alone.
//   Startup/client_cold       a fresh data folder per run: identity, registration and both bundle
//                             downloads included.
// Every child is ended before the program returns, also on a failed case, SIGINT or SIGTERM.
//
//   startup_bench [--benchmark_filter=...] [--startup_iterations=N] [--startup_window]
//                 [--client_exe=PATH]   (another build's farm, for a before-and-after in one run)

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "engine/platform/os.h"
#include "engine/store/device_store.h"
#include "game/net/www_manager.h"
#include "sandbox/config.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto CLIENT_TIME_LIMIT = std::chrono::seconds(120);
constexpr auto SERVER_START_LIMIT = std::chrono::seconds(20);
constexpr auto STOP_GRACE = std::chrono::seconds(5);
constexpr int DEFAULT_ITERATIONS = 10;
constexpr int COLD_ITERATIONS = 3;

// The children alive at any moment, for the exit and signal paths.
std::atomic<pid_t> g_ServerPid{-1};
std::atomic<pid_t> g_ClientPid{-1};

void KillChildrenNow() {
    if (const pid_t pid = g_ClientPid.exchange(-1); pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (const pid_t pid = g_ServerPid.exchange(-1); pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

void OnFatalSignal(int number) {
    // kill and waitpid are async-signal-safe; the default action then ends this process.
    const pid_t client = g_ClientPid.load();
    const pid_t server = g_ServerPid.load();
    if (client > 0) kill(client, SIGKILL);
    if (server > 0) kill(server, SIGKILL);
    if (client > 0) waitpid(client, nullptr, 0);
    if (server > 0) waitpid(server, nullptr, 0);
    std::signal(number, SIG_DFL);
    raise(number);
}

std::string ReadTail(const fs::path& file, std::size_t bytes = 1500) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    return text.size() > bytes ? text.substr(text.size() - bytes) : text;
}

// A pid file descriptor, so a wait can have a time limit without polling; -1 on old kernels.
int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

struct ExitInfo {
    int status = 0;
    rusage usage{};
};

// Reaps `pid` within `limit`; nothing when it is still running then (the caller kills it).
std::optional<ExitInfo> WaitWithin(pid_t pid, int pidFd, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    ExitInfo info;
    for (;;) {
        const pid_t done = wait4(pid, &info.status, WNOHANG, &info.usage);
        if (done == pid) return info;
        if (done < 0 && errno != EINTR) return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return std::nullopt;
        if (pidFd >= 0) {
            pollfd entry{pidFd, POLLIN, 0};
            poll(&entry, 1, static_cast<int>(left.count()));
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
}

std::string DescribeStatus(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// This process's environment without the client's deployment variables, then `extra`.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (text.starts_with("FARM_SERVER_URL=") || text.starts_with("FARM_REQUEST_SALT=") ||
            text.starts_with("FARM_CHAT_URL="))
            continue;
        env.emplace_back(text);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

std::vector<char*> CStrings(std::vector<std::string>& texts) {
    std::vector<char*> out;
    out.reserve(texts.size() + 1);
    for (std::string& text : texts) out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

// --- the local server ------------------------------------------------------------------------

// farm-sandbox as a child process on free ports, serving the large world and the files this
// build made, with its player records in `root`/sandbox-data.
class SandboxProcess {
public:
    ~SandboxProcess() { Stop(); }

    bool Start(const fs::path& root, std::string* error) {
        std::string configError;
        std::optional<sandbox::Config> base = sandbox::LoadConfigFile(FARM_SANDBOX_CONF, &configError);
        if (!base) {
            *error = "the local server's config could not be read: " + configError;
            return false;
        }
        m_Salt = base->salt;
        m_LogFile = root / "sandbox.log";
        const fs::path configFile = root / "sandbox.conf";
        {
            // The salt is a setting of the local test server; the file is readable by its owner only.
            const int fd = open(configFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0) {
                *error = "cannot write " + configFile.string() + ": " + std::strerror(errno);
                return false;
            }
            const std::string text =
                "host = 127.0.0.1\nhttp_port = 0\nws_port = 0\n"
                "data_dir = " +
                (root / "sandbox-data").string() +
                "\n"
                "fixtures_dir = " FARM_SANDBOX_FIXTURES
                "\n"
                "files_dir = " FARM_SANDBOX_FILES
                "\n"
                "salt = " +
                m_Salt +
                "\n"
                "max_request_bytes = " +
                std::to_string(base->maxRequestBytes) +
                "\n"
                "request_time_limit_ms = " +
                std::to_string(base->requestTimeLimit.count()) + "\n";
            const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            close(fd);
            if (!written) {
                *error = "cannot write " + configFile.string();
                return false;
            }
        }

        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) {
            *error = std::string("pipe: ") + std::strerror(errno);
            return false;
        }
        const int logFd = open(m_LogFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        std::vector<std::string> args{FARM_SANDBOX_EXE, "--config", configFile.string(), "--log", "warning"};
        std::vector<char*> argv = CStrings(args);
        std::vector<std::string> envTexts = ChildEnvironment({});
        std::vector<char*> envp = CStrings(envTexts);
        const pid_t parent = getpid();
        // fork rather than posix_spawn: the server is asked to end with this process even when
        // this one is killed, so no server outlives the benchmark.
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
            dup2(out[1], STDOUT_FILENO);
            if (logFd >= 0) dup2(logFd, STDERR_FILENO);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(out[1]);
        if (logFd >= 0) close(logFd);
        if (pid < 0) {
            close(out[0]);
            *error = std::string("fork: ") + std::strerror(errno);
            return false;
        }
        m_Pid = pid;
        g_ServerPid = pid;
        m_Out = out[0];

        // "farm-sandbox: http://127.0.0.1:PORT/ (chat ws port N)"
        std::string line;
        const auto deadline = Clock::now() + SERVER_START_LIMIT;
        while (line.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd entry{m_Out, POLLIN, 0};
            if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
                *error = "farm-sandbox printed no address in time; its log: " + ReadTail(m_LogFile);
                Stop();
                return false;
            }
            char buffer[256];
            const ssize_t n = read(m_Out, buffer, sizeof buffer);
            if (n <= 0) {
                *error = "farm-sandbox ended before it printed its address; its log: " + ReadTail(m_LogFile);
                Stop();
                return false;
            }
            line.append(buffer, static_cast<std::size_t>(n));
        }
        const std::string_view prefix = "farm-sandbox: ";
        const std::size_t urlStart = line.find(prefix);
        const std::size_t urlEnd =
            urlStart == std::string::npos ? urlStart : line.find(' ', urlStart + prefix.size());
        const std::size_t wsAt = line.find("chat ws port ");
        unsigned ws = 0;
        if (urlEnd == std::string::npos || wsAt == std::string::npos ||
            std::sscanf(line.c_str() + wsAt, "chat ws port %u", &ws) != 1 || ws == 0 || ws > 65535) {
            *error = "unreadable address line from farm-sandbox: " + line;
            Stop();
            return false;
        }
        m_BaseUrl = line.substr(urlStart + prefix.size(), urlEnd - urlStart - prefix.size());
        m_ChatUrl = "ws://127.0.0.1:" + std::to_string(ws) + "/";
        return true;
    }

    // SIGTERM, then SIGKILL when it has not ended within the grace time.
    void Stop() {
        if (m_Pid > 0) {
            kill(m_Pid, SIGTERM);
            if (!WaitWithin(m_Pid, -1, STOP_GRACE)) {
                kill(m_Pid, SIGKILL);
                waitpid(m_Pid, nullptr, 0);
            }
            g_ServerPid = -1;
            m_Pid = -1;
        }
        if (m_Out >= 0) close(m_Out);
        m_Out = -1;
    }

    const std::string& baseUrl() const { return m_BaseUrl; }
    const std::string& chatUrl() const { return m_ChatUrl; }
    const std::string& salt() const { return m_Salt; }

private:
    pid_t m_Pid = -1;
    int m_Out = -1;
    fs::path m_LogFile;
    std::string m_BaseUrl;
    std::string m_ChatUrl;
    std::string m_Salt;
};

// --- the client --------------------------------------------------------------------------------

struct ClientRun {
    bool ok = false;
    double seconds = 0;  // spawn to the client's outcome line ("farm: ready after ..."): the time to ready
    double exitSeconds = 0;  // spawn to exit: the time to ready and the teardown after it
    double peakRssMb = 0;
    double fillSeconds = 0;   // the minimum fill's hold, as the client printed it
    double chainSeconds = 0;  // the "identity" step to the "salesman" step, as printed
    int chainFrames = 0;      // the same in frames
    std::string error;
};

std::string g_ClientExe = FARM_CLIENT_EXE;

// Reads the client's own report of the fill's hold and the chain's steps from its output.
void ReadClientReport(const fs::path& logFile, ClientRun& run) {
    std::ifstream in(logFile);
    double identity = -1, salesman = -1;
    int identityFrame = -1, salesmanFrame = -1;
    for (std::string line; std::getline(in, line);) {
        double at = 0;
        int frame = 0;
        char step[64] = {};
        if (std::sscanf(line.c_str(), "[ %lf s, frame %d] %63[^\n]", &at, &frame, step) == 3) {
            if (std::string_view(step) == "identity") identity = at, identityFrame = frame;
            if (std::string_view(step) == "salesman") salesman = at, salesmanFrame = frame;
        }
        const std::size_t fill = line.find("minimum fill of ");
        if (line.starts_with("farm: ") && fill != std::string::npos)
            run.fillSeconds = std::atof(line.c_str() + fill + std::strlen("minimum fill of "));
    }
    if (identity >= 0 && salesman >= identity) {
        run.chainSeconds = salesman - identity;
        run.chainFrames = salesmanFrame - identityFrame;
    }
}

struct Bench {
    fs::path root;
    SandboxProcess server;
    fs::path returningDir;
};
Bench* g_Bench = nullptr;

// One `farm --until-ready` (headless or in a window) on `dataDir`. Its output is read through a
// pipe, so the time to ready is taken when the outcome line arrives; the rest of the output and
// the exit follow. The output goes to `root`/client.log, which is kept for the last run.
ClientRun RunClient(const fs::path& dataDir, bool headless = true, const std::string& logLevel = "warning") {
    ClientRun run;
    const fs::path logFile = g_Bench->root / "client.log";
    std::vector<std::string> args{g_ClientExe,  "--until-ready",  "--server",    g_Bench->server.baseUrl(),
                                  "--data-dir", dataDir.string(), "--log-level", logLevel};
    if (headless) args.insert(args.begin() + 1, "--headless");
    std::vector<char*> argv = CStrings(args);
    std::vector<std::string> envTexts = ChildEnvironment(
        {"FARM_REQUEST_SALT=" + g_Bench->server.salt(), "FARM_CHAT_URL=" + g_Bench->server.chatUrl()});
    std::vector<char*> envp = CStrings(envTexts);

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        run.error = std::string("pipe: ") + std::strerror(errno);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);

    pid_t pid = -1;
    const auto begin = Clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        run.error = std::string("posix_spawn farm: ") + std::strerror(spawned);
        return run;
    }
    g_ClientPid = pid;

    // Until the pipe's end (the client has exited or closed its output) or the time limit.
    std::string output;
    std::size_t lineStart = 0;
    std::optional<Clock::time_point> ready;
    const auto deadline = begin + CLIENT_TIME_LIMIT;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd entry{out[0], POLLIN, 0};
        const int polled = poll(&entry, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno != EINTR) break;
        if (polled <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        output.append(buffer, static_cast<std::size_t>(n));
        // The outcome line is the client's only line that begins with "farm: " and holds " after ".
        for (std::size_t lineEnd; !ready && (lineEnd = output.find('\n', lineStart)) != std::string::npos;
             lineStart = lineEnd + 1) {
            const std::string_view line(output.data() + lineStart, lineEnd - lineStart);
            if (line.starts_with("farm: ") && line.find(" after ") != std::string_view::npos)
                ready = Clock::now();
        }
    }
    close(out[0]);
    {
        std::ofstream log(logFile, std::ios::binary | std::ios::trunc);
        log << output;
    }
    const int pidFd = OpenPidFd(pid);
    const auto waitLeft =
        std::max(std::chrono::milliseconds(1),
                 std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
    std::optional<ExitInfo> exit = WaitWithin(pid, pidFd, waitLeft);
    const auto end = Clock::now();
    if (pidFd >= 0) close(pidFd);
    if (!exit) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        g_ClientPid = -1;
        run.error = "farm did not finish within the time limit; its log: " + ReadTail(logFile);
        return run;
    }
    g_ClientPid = -1;
    run.exitSeconds = std::chrono::duration<double>(end - begin).count();
    run.seconds = ready ? std::chrono::duration<double>(*ready - begin).count() : run.exitSeconds;
    run.peakRssMb = static_cast<double>(exit->usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    if (!WIFEXITED(exit->status) || WEXITSTATUS(exit->status) != 0) {
        run.error = "farm ended with " + DescribeStatus(exit->status) + "; its log: " + ReadTail(logFile);
        return run;
    }
    if (!ready) {
        run.error = "farm exited without its outcome line; its log: " + ReadTail(logFile);
        return run;
    }
    ReadClientReport(logFile, run);
    run.ok = true;
    return run;
}

// Spawns `argv`, with stdout and stderr into `logFile`, and reaps it within the client's limit.
struct ProcessRun {
    bool ok = false;
    double seconds = 0;
    double peakRssMb = 0;
    std::string error;
};
ProcessRun RunProcess(std::vector<std::string> args, const fs::path& logFile) {
    ProcessRun run;
    std::vector<char*> argv = CStrings(args);
    std::vector<std::string> envTexts = ChildEnvironment({});
    std::vector<char*> envp = CStrings(envTexts);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const auto begin = Clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        run.error = "posix_spawn " + args[0] + ": " + std::strerror(spawned);
        return run;
    }
    g_ClientPid = pid;
    const int pidFd = OpenPidFd(pid);
    std::optional<ExitInfo> exit =
        WaitWithin(pid, pidFd, std::chrono::duration_cast<std::chrono::milliseconds>(CLIENT_TIME_LIMIT));
    const auto end = Clock::now();
    if (pidFd >= 0) close(pidFd);
    if (!exit) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        g_ClientPid = -1;
        run.error = args[0] + " did not finish within the time limit";
        return run;
    }
    g_ClientPid = -1;
    run.seconds = std::chrono::duration<double>(end - begin).count();
    run.peakRssMb = static_cast<double>(exit->usage.ru_maxrss) / 1024.0;
    if (!WIFEXITED(exit->status) || WEXITSTATUS(exit->status) != 0) {
        run.error = args[0] + " ended with " + DescribeStatus(exit->status) + ": " + ReadTail(logFile);
        return run;
    }
    run.ok = true;
    return run;
}

// --- the floor ---------------------------------------------------------------------------------

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// The returning client's start-up requests, signed by the client's own signing function with the
// identity the client keeps in its data folder, sent one after another on one keep-alive handle.
class Floor {
public:
    ~Floor() {
        if (m_Easy != nullptr) curl_easy_cleanup(m_Easy);
        if (m_Object != nullptr) engine::Destroy(m_Object);
        farm::WWWManager::core = {};
    }

    bool Setup(const fs::path& clientDataDir, std::string* error) {
        farm::WWWManager::Configure(g_Bench->server.baseUrl(), g_Bench->server.salt());
        farm::WWWManager::core.currentTime = [] {
            return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        };
        // The identity is copied out of the client's store, which is never written from here.
        std::string uid, uhash;
        {
            const std::unique_ptr<engine::DeviceStore> store =
                engine::DeviceStore::Open(clientDataDir / "device.sqlite");
            uid = store->GetString(farm::WWWManager::KEY_UID);
            uhash = store->GetString(farm::WWWManager::KEY_UHASH);
        }
        if (uid.empty() || uhash.empty()) {
            *error = "the client's data folder holds no identity";
            return false;
        }
        std::unique_ptr<engine::DeviceStore> copy = engine::DeviceStore::OpenInMemory();
        copy->SetString(farm::WWWManager::KEY_UID, uid);
        copy->SetString(farm::WWWManager::KEY_UHASH, uhash);
        engine::DeviceStore::SetCurrent(std::move(copy));
        m_Object = engine::GameObject::Create("www");
        m_Www = m_Object->AddComponent<farm::WWWManager>();
        m_Www->LoadUID(nullptr);  // from the store: no request
        engine::DeviceStore::SetCurrent(nullptr);

        m_Easy = curl_easy_init();
        if (m_Easy == nullptr) {
            *error = "curl_easy_init failed";
            return false;
        }
        curl_easy_setopt(m_Easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_Easy, CURLOPT_WRITEFUNCTION, &AppendBody);
        curl_easy_setopt(m_Easy, CURLOPT_WRITEDATA, static_cast<void*>(&m_Body));
        curl_easy_setopt(m_Easy, CURLOPT_TIMEOUT, 60L);
        return true;
    }

    // The URLs of one start-up, signed now: the two bundle version texts (the bundles themselves
    // come from the cache), the user check and the nine loads.
    std::vector<std::string> Urls() {
        const std::string bundles = farm::WWWManager::AssetBundlesBaseUrl();
        const std::string& uid = m_Www->myUID;
        const auto command = [&](const char* path) {
            return m_Www->Wrap({farm::WWWManager::FIELD_UID, uid, farm::WWWManager::FIELD_URL_PATH, path});
        };
        const engine::LocalDateValue date = engine::Os::LocalDate();
        return {
            bundles + "versionstart.txt",
            bundles + "version.txt",
            m_Www->Wrap({farm::WWWManager::FIELD_UID, uid, "start", "1"}),
            command("Settings/get"),
            command("Settings/locale"),
            m_Www->Wrap({farm::WWWManager::FIELD_UID, uid}),
            command("Shop/get"),
            command("Sklad/get_sklad"),
            command("Tasks/get_data"),
            command("Achievement/get"),
            m_Www->Wrap({farm::WWWManager::FIELD_UID, uid, farm::WWWManager::FIELD_URL_PATH, "Chef/get", "tz",
                         std::to_string(engine::Os::UtcOffsetMinutes()), "y", std::to_string(date.year), "m",
                         std::to_string(date.month), "d", std::to_string(date.day)}),
            command("CommisVoyageur/get"),
        };
    }

    // One start-up's requests; with `check`, every command reply is also parsed and must not be a
    // refusal (outside the timing: a wrong signature would make the floor meaninglessly fast).
    bool RunOnce(bool check, std::string* error, std::size_t* bytes = nullptr) {
        std::size_t total = 0;
        for (const std::string& url : Urls()) {
            m_Body.clear();
            curl_easy_setopt(m_Easy, CURLOPT_URL, url.c_str());
            const CURLcode result = curl_easy_perform(m_Easy);
            long status = 0;
            curl_easy_getinfo(m_Easy, CURLINFO_RESPONSE_CODE, &status);
            if (result != CURLE_OK || status != 200 || m_Body.empty()) {
                *error = "floor request " + engine::RedactUrl(url) + " failed: " +
                         (result != CURLE_OK ? curl_easy_strerror(result) : "HTTP " + std::to_string(status));
                return false;
            }
            total += m_Body.size();
            if (check && url.find("over_http.php") != std::string::npos) {
                const engine::JsonNode reply = engine::JsonNode::Parse(m_Body);
                if (!reply.IsObject() || reply.Has("error") || !reply["status"].AsBool(true)) {
                    *error =
                        "floor request " + engine::RedactUrl(url) + " was refused: " + m_Body.substr(0, 200);
                    return false;
                }
            }
        }
        if (bytes != nullptr) *bytes = total;
        return true;
    }

private:
    CURL* m_Easy = nullptr;
    engine::GameObject* m_Object = nullptr;
    farm::WWWManager* m_Www = nullptr;
    std::string m_Body;
};

Floor* g_Floor = nullptr;

// One run of the floor's own process on the start-up's addresses, signed just before it starts.
ProcessRun RunFloor() {
    const fs::path urlFile = g_Bench->root / "floor-urls.txt";
    {
        const int fd = open(urlFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return ProcessRun{false, 0, 0, "cannot write " + urlFile.string()};
        std::string text;
        for (const std::string& url : g_Floor->Urls()) text += url + "\n";
        const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        close(fd);
        if (!written) return ProcessRun{false, 0, 0, "cannot write " + urlFile.string()};
    }
    return RunProcess({FARM_FLOOR_EXE, urlFile.string()}, g_Bench->root / "floor.log");
}

// --- the cases -------------------------------------------------------------------------------

// The client, then the floor, per iteration; the counters named in the header.
void ClientBesideFloor(benchmark::State& state, bool headless) {
    double clientSum = 0, exitSum = 0, fillSum = 0, chainSum = 0, chainFrames = 0, floorSum = 0, peak = 0,
           floorPeak = 0;
    double lessFillMin = 1e9, lessFillMax = 0, floorMin = 1e9, floorMax = 0;
    for (auto _ : state) {
        const ClientRun run = RunClient(g_Bench->returningDir, headless);
        if (!run.ok) {
            state.SkipWithError(run.error.c_str());
            break;
        }
        state.SetIterationTime(run.seconds);
        const ProcessRun floor = RunFloor();
        if (!floor.ok) {
            state.SkipWithError(floor.error.c_str());
            break;
        }
        clientSum += run.seconds;
        exitSum += run.exitSeconds;
        fillSum += run.fillSeconds;
        chainSum += run.chainSeconds;
        chainFrames += run.chainFrames;
        floorSum += floor.seconds;
        lessFillMin = std::min(lessFillMin, run.seconds - run.fillSeconds);
        lessFillMax = std::max(lessFillMax, run.seconds - run.fillSeconds);
        floorMin = std::min(floorMin, floor.seconds);
        floorMax = std::max(floorMax, floor.seconds);
        peak = std::max(peak, run.peakRssMb);
        floorPeak = std::max(floorPeak, floor.peakRssMb);
    }
    const auto mean = [](double sum) {
        return benchmark::Counter(sum * 1e3, benchmark::Counter::kAvgIterations);
    };
    state.counters["client_ms"] = mean(clientSum);
    state.counters["client_exit_ms"] = mean(exitSum);
    state.counters["fill_ms"] = mean(fillSum);
    state.counters["client_less_fill_ms"] = mean(clientSum - fillSum);
    state.counters["chain_ms"] = mean(chainSum);
    state.counters["floor_ms"] = mean(floorSum);
    state.counters["less_fill_over_floor"] = floorSum > 0 ? (clientSum - fillSum) / floorSum : 0;
    if (lessFillMax > 0) {
        // The range over the runs: a stall in one run shows in the largest.
        state.counters["client_less_fill_min_ms"] = lessFillMin * 1e3;
        state.counters["client_less_fill_max_ms"] = lessFillMax * 1e3;
        state.counters["floor_min_ms"] = floorMin * 1e3;
        state.counters["floor_max_ms"] = floorMax * 1e3;
    }
    // The frames the chain took, as the client numbered them (12 requests: 12 frames at most).
    state.counters["chain_frames"] = benchmark::Counter(chainFrames, benchmark::Counter::kAvgIterations);
    state.counters["peak_rss_mb"] = peak;
    state.counters["floor_rss_mb"] = floorPeak;
}

void ClientReturning(benchmark::State& state) {
    ClientBesideFloor(state, true);
}

void ClientWindow(benchmark::State& state) {
    ClientBesideFloor(state, false);
}

void FloorOnly(benchmark::State& state) {
    double sum = 0, peak = 0;
    std::size_t bytes = 0;
    std::string error;
    if (!g_Floor->RunOnce(false, &error, &bytes)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        const ProcessRun floor = RunFloor();
        if (!floor.ok) {
            state.SkipWithError(floor.error.c_str());
            break;
        }
        state.SetIterationTime(floor.seconds);
        sum += floor.seconds;
        peak = std::max(peak, floor.peakRssMb);
    }
    state.counters["floor_ms"] = benchmark::Counter(sum * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["reply_mb"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["floor_rss_mb"] = peak;
}

void ClientCold(benchmark::State& state) {
    double sum = 0, peak = 0;
    int index = 0;
    for (auto _ : state) {
        const fs::path dir = g_Bench->root / ("cold-" + std::to_string(index++));
        const ClientRun run = RunClient(dir);
        std::error_code ignored;
        fs::remove_all(dir, ignored);
        if (!run.ok) {
            state.SkipWithError(run.error.c_str());
            break;
        }
        state.SetIterationTime(run.seconds);
        sum += run.seconds;
        peak = std::max(peak, run.peakRssMb);
    }
    state.counters["client_ms"] = benchmark::Counter(sum * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["peak_rss_mb"] = peak;
}

bool g_Window = false;

// Takes this benchmark's own options out of the arguments; Google Benchmark sees the rest.
int TakeOptions(int& argc, char** argv) {
    int iterations = DEFAULT_ITERATIONS;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg.starts_with("--startup_iterations=")) {
            iterations = std::max(1, std::atoi(argv[i] + std::strlen("--startup_iterations=")));
        } else if (arg == "--startup_window") {
            g_Window = true;
        } else if (arg.starts_with("--client_exe=")) {
            g_ClientExe = std::string(arg.substr(std::strlen("--client_exe=")));
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return iterations;
}

}  // namespace

int main(int argc, char** argv) {
    const int iterations = TakeOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    engine::Log::SetLevel(engine::LogLevel::Warning);

    std::atexit(KillChildrenNow);
    std::signal(SIGINT, OnFatalSignal);
    std::signal(SIGTERM, OnFatalSignal);
    std::signal(SIGHUP, OnFatalSignal);

    char pattern[] = "/tmp/farm-startup-bench.XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::fprintf(stderr, "startup_bench: no temporary folder: %s\n", std::strerror(errno));
        return 1;
    }
    int status = 1;
    {
        Bench bench;
        bench.root = pattern;
        bench.returningDir = bench.root / "returning";
        g_Bench = &bench;
        std::string error;
        curl_global_init(CURL_GLOBAL_DEFAULT);
        if (!bench.server.Start(bench.root, &error)) {
            std::fprintf(stderr, "startup_bench: %s\n", error.c_str());
        } else {
            std::fprintf(stderr, "startup_bench: farm-sandbox at %s, scratch folder %s\n",
                         bench.server.baseUrl().c_str(), bench.root.c_str());
            // The first run makes the player and fills the bundle cache; it is not timed.
            const ClientRun first = RunClient(bench.returningDir);
            Floor floor;
            if (!first.ok) {
                std::fprintf(stderr, "startup_bench: the priming client run failed: %s\n",
                             first.error.c_str());
            } else if (!floor.Setup(bench.returningDir, &error) || !floor.RunOnce(true, &error)) {
                std::fprintf(stderr, "startup_bench: %s\n", error.c_str());
            } else {
                g_Floor = &floor;
                benchmark::RegisterBenchmark("Startup/client_returning", ClientReturning)
                    ->UseManualTime()
                    ->Iterations(iterations)
                    ->Unit(benchmark::kMillisecond);
                if (g_Window) {
                    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
                        std::fprintf(stderr,
                                     "startup_bench: no display for --startup_window; run it under "
                                     "`xvfb-run -a` (Debian package xvfb)\n");
                    benchmark::RegisterBenchmark("Startup/client_window", ClientWindow)
                        ->UseManualTime()
                        ->Iterations(iterations)
                        ->Unit(benchmark::kMillisecond);
                }
                benchmark::RegisterBenchmark("Startup/floor", FloorOnly)
                    ->UseManualTime()
                    ->Iterations(iterations * 5)
                    ->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark("Startup/client_cold", ClientCold)
                    ->UseManualTime()
                    ->Iterations(std::min(iterations, COLD_ITERATIONS))
                    ->Unit(benchmark::kMillisecond);
                benchmark::RunSpecifiedBenchmarks();
                status = 0;
                g_Floor = nullptr;
            }
        }
        bench.server.Stop();
        curl_global_cleanup();
        g_Bench = nullptr;
        std::error_code ignored;
        // On a failure the logs of the server and of the last client run are kept for a look.
        if (status == 0)
            fs::remove_all(bench.root, ignored);
        else
            std::fprintf(stderr, "startup_bench: logs kept in %s\n", bench.root.c_str());
    }
    benchmark::Shutdown();
    return status;
}
