#include "engine/assets/decode_ahead.h"

#include <fcntl.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "engine/assets/file_read.h"
#include "engine/core/statics.h"
#include "engine/render/png.h"

namespace engine::DecodeAhead {

namespace {

constexpr int MAX_WORKERS = 8;
constexpr int WORKER_NICENESS = 10;
constexpr unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The header chunk follows the signature: length, "IHDR", width, height, bit depth, colour type,
// compression, filter, interlace.
constexpr std::size_t IHDR_WIDTH = 16, IHDR_HEIGHT = 20, IHDR_BIT_DEPTH = 24, IHDR_COLOUR_TYPE = 25,
                      IHDR_INTERLACE = 28;

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// What a header promises: an 8-bit RGBA PNG without interlacing, of a size a texture accepts.
// The decode checks it again.
bool LooksLikeRgbaPng(const std::string& bytes) {
    if (bytes.size() <= IHDR_INTERLACE || std::memcmp(bytes.data(), PNG_SIGNATURE, 8) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return false;
    const std::uint32_t width = BigEndian32(bytes, IHDR_WIDTH), height = BigEndian32(bytes, IHDR_HEIGHT);
    return width >= 1 && height >= 1 && width <= static_cast<std::uint32_t>(Texture::MAX_SIZE) &&
           height <= static_cast<std::uint32_t>(Texture::MAX_SIZE) &&
           static_cast<unsigned char>(bytes[IHDR_BIT_DEPTH]) == 8 &&
           static_cast<unsigned char>(bytes[IHDR_COLOUR_TYPE]) == PNG_COLOR_TYPE_RGBA &&
           static_cast<unsigned char>(bytes[IHDR_INTERLACE]) == PNG_INTERLACE_NONE;
}

// The file's first bytes, as far as the end of a PNG's header chunk, and the identity of the file
// they were read from.
bool ReadHeader(const std::filesystem::path& file, std::string& out, FileIdentity& identity) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    std::string bytes(IHDR_INTERLACE + 1, '\0');
    ssize_t n = 0;
    do n = ::pread(fd, bytes.data(), bytes.size(), 0);
    while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n != static_cast<ssize_t>(bytes.size())) return false;
    out = std::move(bytes);
    identity = IdentityFrom(info);
    return true;
}

struct Decoded {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    std::string error;  // empty when decoded
};

Decoded DecodePixels(const std::string& bytes);

using JobKey = std::pair<const AssetCache*, std::string>;

// One queued picture. Its header is read once, by a worker or by the main thread's load when no
// worker has read it yet; its pixels are decoded once, by whichever comes first: a worker, or the
// main thread reading the pixels of the texture handed out for it. The job's own lock guards its
// state, header and pixels, so a handed-out texture outlives the pool and its clears.
class Job final : public PendingPixels {
public:
    enum class State { Queued, Decoding, Done, Dropped };
    enum class Header { Unread, Reading, Known, Refused };

    // A picture held in memory: `bytes` start with its header.
    Job(JobKey key, std::shared_ptr<const std::string> bytes, std::string name)
        : m_Key(std::move(key)), m_Bytes(std::move(bytes)), m_Name(std::move(name)) {
        SetHeader(*m_Bytes);
    }
    // A built-in file, whose header is read later, and the small file beside it (or none).
    Job(JobKey key, std::filesystem::path file, std::filesystem::path beside, std::string name)
        : m_Key(std::move(key)),
          m_File(std::move(file)),
          m_Beside(std::move(beside)),
          m_Name(std::move(name)) {}

    const JobKey& key() const { return m_Key; }
    // Whether the picture comes from a file the workers read (not from bytes held in memory).
    bool readsFile() const { return !m_File.empty(); }
    const std::string& name() const { return m_Name; }
    bool handedOut = false;  // guarded by the pool's lock

    // Reads the file's header unless it is known or being read; false when it is no picture the
    // decoders take (or the file cannot be read). A worker reads the file beside it too; a load
    // that comes first leaves that file to its own read, as without the workers.
    bool ReadFileHeader(bool withBeside) {
        std::unique_lock lock(m_Mutex);
        if (m_Header == Header::Unread) {
            m_Header = Header::Reading;
            lock.unlock();
            std::string header;
            FileIdentity identity;
            const bool read = ReadHeader(m_File, header, identity);
            std::optional<std::string> beside;
            FileIdentity besideIdentity;
            if (read && withBeside && !m_Beside.empty()) {
                beside.emplace();
                if (!ReadWholeFile(m_Beside, *beside, &besideIdentity)) beside.reset();
            }
            lock.lock();
            if (read && SetHeader(header)) {
                m_Identity = identity;
                if (beside) {
                    m_BesideText = std::move(beside);
                    m_BesideIdentity = besideIdentity;
                }
            }
            if (m_Header == Header::Reading) m_Header = Header::Refused;
            m_HeaderRead.notify_all();
        }
        m_HeaderRead.wait(lock, [&] { return m_Header != Header::Reading; });
        return m_Header == Header::Known;
    }

    // Whether the file is still the one the header was read from (its identity now, one stat).
    // From then on a load without the file's bytes is served. Gives the file's size.
    // With `beside`, gives the text of the file beside it once, when it is still that file.
    std::optional<std::size_t> Claim(std::optional<std::string>* beside) {
        if (!ReadFileHeader(false)) return std::nullopt;
        const std::optional<FileIdentity> now = IdentityOf(m_File);
        std::optional<std::string> besideText;
        {
            std::lock_guard lock(m_Mutex);
            if (!now || !m_Identity || *now != *m_Identity) return std::nullopt;
            m_Claimed = true;
            besideText = std::move(m_BesideText);
            m_BesideText.reset();
        }
        if (beside != nullptr && besideText && IdentityOf(m_Beside) == m_BesideIdentity)
            *beside = std::move(besideText);
        return static_cast<std::size_t>(now->size);
    }

    int width() {
        std::lock_guard lock(m_Mutex);
        return m_Width;
    }
    int height() {
        std::lock_guard lock(m_Mutex);
        return m_Height;
    }

    // Decodes the picture unless it was started or dropped already (a worker's turn).
    void Run() {
        {
            std::lock_guard lock(m_Mutex);
            if (m_State != State::Queued) return;
            m_State = State::Decoding;
        }
        Finish();
    }

    // Whether the job serves a load of `bytes` (the item as its store holds it now), or without
    // bytes a load that claimed the file. Bytes not read yet are taken from the load; bytes being
    // read are compared once the decode is over.
    bool Serves(const std::shared_ptr<const std::string>& bytes) {
        std::lock_guard lock(m_Mutex);
        if (!bytes) return m_Claimed;
        if (m_Header != Header::Known) return false;
        if (m_Bytes == bytes) return true;
        if (m_Bytes)
            return *m_Bytes == *bytes;  // immutable once set: a file read again is compared by content
        if (m_State == State::Queued) {
            m_Bytes = bytes;
            return true;
        }
        m_Expected = bytes;
        return true;
    }

    // Left out by the workers from now on; a job being decoded finishes.
    void Drop() {
        std::lock_guard lock(m_Mutex);
        if (m_State == State::Queued) m_State = State::Dropped;
    }

    State state() {
        std::lock_guard lock(m_Mutex);
        return m_State;
    }

    // Until no worker is decoding it.
    void AwaitIdle() {
        std::unique_lock lock(m_Mutex);
        m_Finished.wait(lock, [&] { return m_State != State::Decoding; });
    }

    bool Await(std::vector<std::uint8_t>& rgba, std::string& error) override {
        std::unique_lock lock(m_Mutex);
        if (m_State == State::Queued || m_State == State::Dropped) {
            // No worker got to it (or none is left): decode it here.
            m_State = State::Decoding;
            lock.unlock();
            Finish();
            lock.lock();
        }
        m_Finished.wait(lock, [&] { return m_State == State::Done; });
        if (m_Expected && (!m_Bytes || *m_Bytes != *m_Expected)) {
            // The file changed while it was read: the picture is the one the load read.
            m_Result = DecodePixels(*m_Expected);
        }
        m_Bytes.reset();
        m_Expected.reset();
        if (!m_Result.error.empty()) {
            error = std::move(m_Result.error);
            return false;
        }
        if (m_Result.width != m_Width || m_Result.height != m_Height) {
            error = "its pixels are not of its header's size";
            return false;
        }
        rgba = std::move(m_Result.rgba);
        return true;
    }

private:
    // Takes the size from a header that promises a picture the decoders take. Under the lock (or
    // before the job is shared).
    bool SetHeader(const std::string& header) {
        if (!LooksLikeRgbaPng(header)) {
            m_Header = Header::Refused;
            return false;
        }
        m_Width = static_cast<int>(BigEndian32(header, IHDR_WIDTH));
        m_Height = static_cast<int>(BigEndian32(header, IHDR_HEIGHT));
        m_Header = Header::Known;
        return true;
    }

    // The decode of a job this thread moved to Decoding; the lock publishes the pixels.
    void Finish() {
        std::shared_ptr<const std::string> bytes;
        {
            std::lock_guard lock(m_Mutex);
            bytes = m_Bytes;
        }
        if (!bytes) {
            auto read = std::make_shared<std::string>();
            if (ReadWholeFile(m_File, *read)) bytes = std::move(read);
            std::lock_guard lock(m_Mutex);
            m_Bytes = bytes;
        }
        Decoded result;
        if (bytes)
            result = DecodePixels(*bytes);
        else
            result.error = "cannot read " + m_File.string();
        {
            std::lock_guard lock(m_Mutex);
            m_Result = std::move(result);
            m_State = State::Done;
        }
        m_Finished.notify_all();
    }

    const JobKey m_Key;
    std::shared_ptr<const std::string> m_Bytes;
    std::shared_ptr<const std::string> m_Expected;  // a load's bytes, given while the file was read
    const std::filesystem::path m_File;
    const std::filesystem::path m_Beside;
    const std::string m_Name;
    std::mutex m_Mutex;
    std::condition_variable m_Finished, m_HeaderRead;
    State m_State = State::Queued;
    Header m_Header = Header::Unread;
    int m_Width = 0, m_Height = 0;            // the header's
    std::optional<FileIdentity> m_Identity;   // of the file the header was read from
    std::optional<std::string> m_BesideText;  // the file beside it, as a worker read it with the header
    FileIdentity m_BesideIdentity;
    bool m_Claimed = false;  // a load took the file for the one the header came from
    Decoded m_Result;
};

class Pool {
public:
    ~Pool() { Stop(); }

    // The caller starts one worker, which starts the others before it works: the main thread
    // pays for one thread start in place of one per worker at the shell's start. A worker started
    // after a stop ends at once.
    void Start(int count) {
        Stop();
        {
            std::lock_guard lock(m_Mutex);
            m_Stopping = false;
            m_Count = count;
        }
        m_First = std::thread([this, count] {
            std::vector<std::thread> others;
            others.reserve(static_cast<std::size_t>(count - 1));
            for (int i = 1; i < count; ++i) others.emplace_back([this] { Work(); });
            Work();
            for (std::thread& thread : others) thread.join();
        });
    }

    void Stop() {
        Clear();
        {
            std::lock_guard lock(m_Mutex);
            m_Stopping = true;
        }
        m_Wake.notify_all();
        if (m_First.joinable()) m_First.join();
        m_Count = 0;
        // Handed-out jobs no worker started are decoded when their pixels are read.
        std::lock_guard lock(m_Mutex);
        m_Queue.clear();
        m_Headers.clear();
    }

    int count() const { return m_Count; }

    // Pictures held in memory (whose headers the caller checked) and files, in order, under one
    // hold of the lock and with one wake-up: the main thread queues a scene's pictures while the
    // workers start on them. The workers read every queued file's header before they decode the
    // next picture, so that a load finds the size of a picture far back in the queue without
    // opening its file.
    void Queue(const std::vector<const AssetSource*>& sources,
               const std::vector<const std::filesystem::path*>& besides) {
        static const std::filesystem::path none;
        std::vector<std::shared_ptr<Job>> fresh;
        fresh.reserve(sources.size());
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const AssetSource* source = sources[i];
            JobKey key{source->cache, source->key};
            const std::filesystem::path& beside = besides[i] != nullptr ? *besides[i] : none;
            fresh.push_back(source->bytes
                                ? std::make_shared<Job>(std::move(key), source->bytes, source->name)
                                : std::make_shared<Job>(std::move(key), source->file, beside, source->name));
        }
        if (fresh.empty()) return;
        {
            std::lock_guard lock(m_Mutex);
            for (std::shared_ptr<Job>& job : fresh) {
                if (m_Jobs.contains(job->key())) continue;
                m_Jobs.emplace(job->key(), job);
                if (job->readsFile()) m_Headers.push_back(job);
                m_Queue.push_back(std::move(job));
            }
        }
        m_Wake.notify_all();
    }

    // Whether the job queued for the built-in file is still the file's; an entry that is not is
    // dropped.
    std::optional<std::size_t> Claim(const AssetSource& source, std::optional<std::string>* beside) {
        std::shared_ptr<Job> job;
        {
            std::lock_guard lock(m_Mutex);
            const auto it = m_Jobs.find(JobKey{source.cache, source.key});
            if (it == m_Jobs.end()) return std::nullopt;
            job = it->second;
        }
        const std::optional<std::size_t> size = job->Claim(beside);
        if (!size) Forget(job);
        return size;
    }

    // The job for the source, from now on owned by the texture it is handed out for; null when
    // there is none or it was queued from other bytes.
    std::shared_ptr<Job> Take(const AssetSource& source) {
        std::lock_guard lock(m_Mutex);
        const auto it = m_Jobs.find(JobKey{source.cache, source.key});
        if (it == m_Jobs.end()) return nullptr;
        std::shared_ptr<Job> job = std::move(it->second);
        m_Jobs.erase(it);
        if (!job->Serves(source.bytes)) {
            job->Drop();
            return nullptr;
        }
        job->handedOut = true;
        return job;
    }

    void Clear() {
        std::lock_guard lock(m_Mutex);
        // What was handed out stays queued: its texture waits for those pixels. Its header is
        // known.
        m_Headers.clear();
        std::erase_if(m_Queue, [](const std::shared_ptr<Job>& job) {
            if (job->handedOut) return false;
            job->Drop();
            return true;
        });
        for (const auto& entry : m_Jobs) entry.second->AwaitIdle();
        m_Jobs.clear();
    }

    std::size_t pending() {
        std::lock_guard lock(m_Mutex);
        return m_Jobs.size();
    }

    std::size_t decoded() {
        std::lock_guard lock(m_Mutex);
        return static_cast<std::size_t>(std::count_if(m_Jobs.begin(), m_Jobs.end(), [](const auto& entry) {
            return entry.second->state() == Job::State::Done;
        }));
    }

private:
    // Drops a job whose file is no picture the decoders take, or changed: its load decodes it.
    void Forget(const std::shared_ptr<Job>& job) {
        job->Drop();
        std::lock_guard lock(m_Mutex);
        const auto it = m_Jobs.find(job->key());
        if (it != m_Jobs.end() && it->second == job) m_Jobs.erase(it);
    }

    void Work() {
        // Below the main thread: the frames, the network and the local server come first, the
        // pictures have the wait for the replies and the loading bar to finish in.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), WORKER_NICENESS);
        std::unique_lock lock(m_Mutex);
        for (;;) {
            m_Wake.wait(lock, [&] { return m_Stopping || !m_Queue.empty() || !m_Headers.empty(); });
            if (m_Stopping) return;
            if (!m_Headers.empty()) {
                const std::shared_ptr<Job> job = std::move(m_Headers.front());
                m_Headers.pop_front();
                lock.unlock();
                const bool taken = job->state() != Job::State::Dropped && job->ReadFileHeader(true);
                if (!taken) Forget(job);
                lock.lock();
                continue;
            }
            const std::shared_ptr<Job> job = std::move(m_Queue.front());
            m_Queue.pop_front();
            lock.unlock();
            job->Run();
            lock.lock();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<std::shared_ptr<Job>> m_Queue;
    std::deque<std::shared_ptr<Job>> m_Headers;  // files whose header is still to be read
    std::map<JobKey, std::shared_ptr<Job>> m_Jobs;
    std::thread m_First;  // the worker that started and joins the others
    bool m_Stopping = false;
    int m_Count = 0;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

const RegisterReset decodeAheadReset(EngineStatics(), "pictures decoded ahead", ResetStage::State,
                                     [] { SetWorkers(0); });

}  // namespace

void SetWorkers(int count) {
    count = std::clamp(count, 0, MAX_WORKERS);
    if (count == ThePool().count()) {
        ThePool().Clear();
        return;
    }
    if (count == 0)
        ThePool().Stop();
    else
        ThePool().Start(count);
}

int workers() {
    return ThePool().count();
}

void Queue(const std::vector<const AssetSource*>& sources,
           const std::vector<std::filesystem::path>& besides) {
    if (workers() == 0) return;
    std::vector<const AssetSource*> taken;
    std::vector<const std::filesystem::path*> takenBesides;
    taken.reserve(sources.size());
    takenBesides.reserve(sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const AssetSource* source = sources[i];
        if (source == nullptr || (!source->bytes && source->file.empty())) continue;
        if (source->type != AssetType::Texture && source->type != AssetType::SpriteSheet) continue;
        if (source->cache != nullptr && source->cache->Find<Texture>(source->key) != nullptr) continue;
        if (source->bytes && !LooksLikeRgbaPng(*source->bytes)) continue;
        taken.push_back(source);
        takenBesides.push_back(i < besides.size() && !besides[i].empty() ? &besides[i] : nullptr);
    }
    ThePool().Queue(taken, takenBesides);
}

std::optional<std::size_t> Claim(const AssetSource& source, std::optional<std::string>* beside) {
    if (workers() == 0 || source.file.empty()) return std::nullopt;
    return ThePool().Claim(source, beside);
}

std::optional<std::shared_ptr<const Texture>> Take(const AssetSource& source) {
    if (workers() == 0) return std::nullopt;
    std::shared_ptr<Job> job = ThePool().Take(source);
    if (!job) return std::nullopt;
    const bool finished = job->state() == Job::State::Done;
    const int width = job->width(), height = job->height();
    std::string name = job->name();
    std::shared_ptr<Texture> texture = Texture::CreatePending(width, height, std::move(job), std::move(name));
    if (!texture) return std::nullopt;
    // A decode already over is taken in now: its pixels, or its failure's log line, at once.
    if (finished) (void)texture->rgba();
    return texture;
}

void Clear() {
    ThePool().Clear();
}

std::size_t pending() {
    return ThePool().pending();
}

std::size_t decoded() {
    return ThePool().decoded();
}

namespace {
Decoded DecodePixels(const std::string& bytes) {
    Decoded result;
    if (!LooksLikeRgbaPng(bytes)) {
        result.error = "no 8-bit RGBA picture without interlacing";
        return result;
    }
    // The texture decoder's own decode, so a picture taken from here is the one it would make.
    DecodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), result.rgba, result.width,
              result.height, result.error);
    return result;
}
}  // namespace

std::shared_ptr<Texture> DecodeRgbaPng(const std::string& bytes, std::string name) {
    Decoded decoded = DecodePixels(bytes);
    if (!decoded.error.empty()) return nullptr;
    return Texture::Create(decoded.width, decoded.height, std::move(decoded.rgba), std::move(name));
}

}  // namespace engine::DecodeAhead
