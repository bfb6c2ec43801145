#include "engine/assets/parse_ahead.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "engine/assets/file_read.h"
#include "engine/core/statics.h"
#include "engine/json/json_stream.h"

namespace engine::ParseAhead {

namespace {

bool IsJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The tree of a text that is one whole JSON object, exactly as the tree's parse reads it; nothing
// for any other text (an array, a plain value, a broken or cut text), which is left to the load so
// that it logs what it always logs. The stream reader never logs.
JsonNode ObjectTree(const std::string& text) {
    const auto first = std::find_if_not(text.begin(), text.end(), IsJsonSpace);
    if (first == text.end() || *first != '{') return {};
    JsonStreamReader reader;
    reader.Reserve(text.size());
    reader.Write(text);
    std::optional<JsonNode> tree = reader.Finish();
    return tree ? std::move(*tree) : JsonNode();
}

struct Job {
    enum class State { Queued, Parsing, Done };
    std::filesystem::path file;
    std::string name;  // the template's name, as its load names it
    State state = State::Queued;
    std::shared_ptr<const std::string> bytes;  // as read, once Done
    FileIdentity identity;                     // of the file the bytes were read from
    JsonNode tree;                             // none: the load parses the text itself
    std::shared_ptr<Template::BuildPlan> plan;
};

using JobKey = std::pair<const AssetCache*, std::string>;

class Reader {
public:
    ~Reader() {
        Clear();
        {
            std::lock_guard lock(m_Mutex);
            m_Stopping = true;
        }
        m_Wake.notify_all();
        if (m_Thread.joinable()) m_Thread.join();
    }

    // The whole list under one hold of the lock, and one wake-up: the main thread queues the
    // scene's templates while the reader starts on the first of them.
    void Queue(const std::vector<const AssetSource*>& sources) {
        std::vector<std::pair<JobKey, std::shared_ptr<Job>>> fresh;
        fresh.reserve(sources.size());
        for (const AssetSource* source : sources) {
            if (source == nullptr || source->file.empty()) continue;
            auto job = std::make_shared<Job>();
            job->file = source->file;
            job->name = source->name;
            fresh.emplace_back(JobKey{source->cache, source->key}, std::move(job));
        }
        if (fresh.empty()) return;
        // Started outside the lock: a new thread's start can wait for the dynamic loader.
        if (!m_Thread.joinable()) m_Thread = std::thread([this] { Work(); });
        {
            std::lock_guard lock(m_Mutex);
            for (auto& [key, job] : fresh) {
                if (m_Jobs.contains(key)) continue;
                m_Queue.push_back(job);
                m_Jobs.emplace(std::move(key), std::move(job));
            }
        }
        m_Wake.notify_one();
    }

    std::shared_ptr<const std::string> Claim(const AssetSource& source) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(m_Mutex);
            const auto it = m_Jobs.find(JobKey{source.cache, source.key});
            if (it == m_Jobs.end() || it->second->state == Job::State::Queued) return nullptr;
            job = it->second;
            m_Done.wait(lock, [&] { return job->state == Job::State::Done; });
            if (!job->bytes) return nullptr;
        }
        // Done: the job's bytes and identity stay as they are.
        const std::optional<FileIdentity> now = IdentityOf(source.file);
        return now && *now == job->identity ? job->bytes : nullptr;
    }

    std::optional<Parsed> Take(const AssetSource& source) {
        std::unique_lock lock(m_Mutex);
        const auto it = m_Jobs.find(JobKey{source.cache, source.key});
        if (it == m_Jobs.end()) return std::nullopt;
        const std::shared_ptr<Job> job = std::move(it->second);
        m_Jobs.erase(it);
        if (job->state == Job::State::Queued) {
            // Parsing it here costs no more than waiting for the reader to get to it.
            std::erase(m_Queue, job);
            return std::nullopt;
        }
        m_Done.wait(lock, [&] { return job->state == Job::State::Done; });
        if (job->tree.IsNone() || !job->bytes || !source.bytes ||
            (job->bytes != source.bytes && *job->bytes != *source.bytes))
            return std::nullopt;
        return Parsed{std::move(job->tree), std::move(job->plan)};
    }

    void Clear() {
        std::unique_lock lock(m_Mutex);
        m_Queue.clear();
        m_Jobs.clear();
        m_Done.wait(lock, [&] { return !m_Busy; });
    }

    std::size_t pending() {
        std::lock_guard lock(m_Mutex);
        return m_Jobs.size();
    }

    std::size_t parsed() {
        std::lock_guard lock(m_Mutex);
        return static_cast<std::size_t>(std::count_if(m_Jobs.begin(), m_Jobs.end(), [](const auto& entry) {
            return entry.second->state == Job::State::Done;
        }));
    }

private:
    void Work() {
        std::unique_lock lock(m_Mutex);
        for (;;) {
            m_Wake.wait(lock, [&] { return m_Stopping || !m_Queue.empty(); });
            if (m_Stopping) return;
            const std::shared_ptr<Job> job = std::move(m_Queue.front());
            m_Queue.pop_front();
            job->state = Job::State::Parsing;
            m_Busy = true;
            // Nothing is allocated while the lock is held: a thread's first allocation makes its
            // arena, which can wait for the process's memory map.
            const std::filesystem::path file = std::move(job->file);
            const std::string name = std::move(job->name);
            lock.unlock();
            auto bytes = std::make_shared<std::string>();
            JsonNode tree;
            std::shared_ptr<Template::BuildPlan> plan;
            FileIdentity identity;
            const bool read = ReadWholeFile(file, *bytes, &identity);
            if (read) tree = ObjectTree(*bytes);
            if (!tree.IsNone()) plan = template_detail::PlanAhead(tree, name);
            lock.lock();
            if (read) {
                job->bytes = std::move(bytes);
                job->identity = identity;
            }
            job->tree = std::move(tree);
            job->plan = std::move(plan);
            job->state = Job::State::Done;
            m_Busy = false;
            m_Done.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    std::deque<std::shared_ptr<Job>> m_Queue;
    std::map<JobKey, std::shared_ptr<Job>> m_Jobs;
    std::thread m_Thread;
    bool m_Busy = false;
    bool m_Stopping = false;
};

Reader& TheReader() {
    static Reader reader;
    return reader;
}

const RegisterReset parseAheadReset(EngineStatics(), "templates parsed ahead", ResetStage::State,
                                    [] { Clear(); });

}  // namespace

void Queue(const std::vector<const AssetSource*>& sources) {
    TheReader().Queue(sources);
}

std::shared_ptr<const std::string> Claim(const AssetSource& source) {
    return TheReader().Claim(source);
}

std::optional<Parsed> Take(const AssetSource& source) {
    return TheReader().Take(source);
}

void Clear() {
    TheReader().Clear();
}

std::size_t pending() {
    return TheReader().pending();
}

std::size_t parsed() {
    return TheReader().parsed();
}

}  // namespace engine::ParseAhead
