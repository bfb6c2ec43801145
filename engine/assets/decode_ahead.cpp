#include "engine/assets/decode_ahead.h"

#include <png.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <csetjmp>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "engine/core/statics.h"

namespace engine::DecodeAhead {

namespace {

constexpr int MAX_WORKERS = 8;
constexpr int WORKER_NICENESS = 10;
constexpr unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The header chunk follows the signature: length, "IHDR", width, height, bit depth, colour type,
// compression, filter, interlace.
constexpr std::size_t IHDR_BIT_DEPTH = 24, IHDR_COLOUR_TYPE = 25, IHDR_INTERLACE = 28;

// What a header promises: an 8-bit RGBA PNG without interlacing. The decode checks it again.
bool LooksLikeRgbaPng(const std::string& bytes) {
    return bytes.size() > IHDR_INTERLACE && std::memcmp(bytes.data(), PNG_SIGNATURE, 8) == 0 &&
           std::memcmp(bytes.data() + 12, "IHDR", 4) == 0 &&
           static_cast<unsigned char>(bytes[IHDR_BIT_DEPTH]) == 8 &&
           static_cast<unsigned char>(bytes[IHDR_COLOUR_TYPE]) == PNG_COLOR_TYPE_RGBA &&
           static_cast<unsigned char>(bytes[IHDR_INTERLACE]) == PNG_INTERLACE_NONE;
}

struct Job {
    enum class State { Queued, Decoding, Done, Dropped };
    std::shared_ptr<const std::string> bytes;
    std::string name;
    State state = State::Queued;
    std::shared_ptr<const Texture> picture;
};

using JobKey = std::pair<const AssetCache*, std::string>;

class Pool {
public:
    ~Pool() { Stop(); }

    void Start(int count) {
        Stop();
        std::lock_guard lock(m_Mutex);
        m_Stopping = false;
        for (int i = 0; i < count; ++i) m_Threads.emplace_back([this] { Work(); });
        m_Count = count;
    }

    void Stop() {
        Clear();
        {
            std::lock_guard lock(m_Mutex);
            m_Stopping = true;
        }
        m_Wake.notify_all();
        for (std::thread& thread : m_Threads) thread.join();
        m_Threads.clear();
        m_Count = 0;
    }

    int count() const { return m_Count; }

    void Queue(const AssetSource& source) {
        std::lock_guard lock(m_Mutex);
        JobKey key{source.cache, source.key};
        if (m_Jobs.contains(key)) return;
        auto job = std::make_shared<Job>();
        job->bytes = source.bytes;
        job->name = source.name;
        m_Jobs.emplace(std::move(key), job);
        m_Queue.push_back(std::move(job));
        m_Wake.notify_one();
    }

    std::optional<std::shared_ptr<const Texture>> Take(const AssetSource& source) {
        std::unique_lock lock(m_Mutex);
        const auto it = m_Jobs.find(JobKey{source.cache, source.key});
        if (it == m_Jobs.end()) return std::nullopt;
        const std::shared_ptr<Job> job = it->second;
        m_Jobs.erase(it);
        if (job->state == Job::State::Queued) {
            job->state = Job::State::Dropped;
            return std::nullopt;
        }
        m_Done.wait(lock, [&] { return job->state == Job::State::Done; });
        // The same bytes only: a file read again is compared by content.
        const bool same =
            source.bytes != nullptr && (source.bytes == job->bytes || *source.bytes == *job->bytes);
        if (!same || !job->picture) return std::nullopt;
        return job->picture;
    }

    void Clear() {
        std::unique_lock lock(m_Mutex);
        for (const std::shared_ptr<Job>& job : m_Queue) job->state = Job::State::Dropped;
        m_Queue.clear();
        m_Done.wait(lock, [&] {
            return std::none_of(m_Jobs.begin(), m_Jobs.end(), [](const auto& entry) {
                return entry.second->state == Job::State::Decoding;
            });
        });
        m_Jobs.clear();
    }

    std::size_t pending() {
        std::lock_guard lock(m_Mutex);
        return m_Jobs.size();
    }

    std::size_t decoded() {
        std::lock_guard lock(m_Mutex);
        return static_cast<std::size_t>(std::count_if(m_Jobs.begin(), m_Jobs.end(), [](const auto& entry) {
            return entry.second->state == Job::State::Done;
        }));
    }

private:
    void Work() {
        // Below the main thread: the frames, the network and the local server come first, the
        // pictures have the wait for the replies and the loading bar to finish in.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), WORKER_NICENESS);
        std::unique_lock lock(m_Mutex);
        for (;;) {
            m_Wake.wait(lock, [&] { return m_Stopping || !m_Queue.empty(); });
            if (m_Stopping) return;
            const std::shared_ptr<Job> job = std::move(m_Queue.front());
            m_Queue.pop_front();
            if (job->state != Job::State::Queued) continue;
            job->state = Job::State::Decoding;
            lock.unlock();
            std::shared_ptr<const Texture> picture = DecodeRgbaPng(*job->bytes, job->name);
            lock.lock();
            job->picture = std::move(picture);
            job->state = Job::State::Done;
            m_Done.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    std::deque<std::shared_ptr<Job>> m_Queue;
    std::map<JobKey, std::shared_ptr<Job>> m_Jobs;
    std::vector<std::thread> m_Threads;
    bool m_Stopping = false;
    int m_Count = 0;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

// libpng's reading from memory and its failures: a failure jumps back to the decode's start.
struct PngInput {
    const std::string* bytes = nullptr;
    std::size_t at = 0;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (input->bytes->size() - input->at < count) png_error(png, "cut short");
    std::memcpy(out, input->bytes->data() + input->at, count);
    input->at += count;
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// What the decode writes; held outside the frame that setjmp returns into.
struct Decoding {
    PngInput input;
    std::vector<std::uint8_t> rgba;
    std::vector<png_bytep> rows;
    png_uint_32 width = 0, height = 0;
};

bool ReadRgba(png_structp png, png_infop info, Decoding& d) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &d.input, &ReadBytes);
    png_read_info(png, info);
    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &d.width, &d.height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    if (bitDepth != 8 || colourType != PNG_COLOR_TYPE_RGBA || interlace != PNG_INTERLACE_NONE ||
        d.width < 1 || d.height < 1 || d.width > static_cast<png_uint_32>(Texture::MAX_SIZE) ||
        d.height > static_cast<png_uint_32>(Texture::MAX_SIZE))
        return false;
    png_read_update_info(png, info);
    const std::size_t row = static_cast<std::size_t>(d.width) * 4;
    if (png_get_rowbytes(png, info) != row) return false;
    d.rgba.resize(row * d.height);
    d.rows.resize(d.height);
    for (png_uint_32 y = 0; y < d.height; ++y) d.rows[y] = d.rgba.data() + row * y;
    png_read_image(png, d.rows.data());
    png_read_end(png, nullptr);
    return true;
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

void Queue(const std::vector<const AssetSource*>& sources) {
    if (workers() == 0) return;
    for (const AssetSource* source : sources) {
        if (source == nullptr || !source->bytes) continue;
        if (source->type != AssetType::Texture && source->type != AssetType::SpriteSheet) continue;
        if (source->cache != nullptr && source->cache->Find<Texture>(source->key) != nullptr) continue;
        if (!LooksLikeRgbaPng(*source->bytes)) continue;
        ThePool().Queue(*source);
    }
}

std::optional<std::shared_ptr<const Texture>> Take(const AssetSource& source) {
    if (workers() == 0) return std::nullopt;
    return ThePool().Take(source);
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

std::shared_ptr<Texture> DecodeRgbaPng(const std::string& bytes, std::string name) {
    if (!LooksLikeRgbaPng(bytes)) return nullptr;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &OnPngError, &OnPngWarning);
    if (png == nullptr) return nullptr;
    png_infop info = png_create_info_struct(png);
    auto decoding = std::make_unique<Decoding>();
    decoding->input.bytes = &bytes;
    const bool ok = info != nullptr && ReadRgba(png, info, *decoding);
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    if (!ok) return nullptr;
    return Texture::Create(static_cast<int>(decoding->width), static_cast<int>(decoding->height),
                           std::move(decoding->rgba), std::move(name));
}

}  // namespace engine::DecodeAhead
