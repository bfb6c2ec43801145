// The start-up benchmark's floor: what the client's start-up cannot go below. A process of its
// own (so its start is counted, as the client's is) that sends the given requests one after
// another on one kept-alive connection and parses each reply into a Boost.JSON tree, as the
// client must before it can use it.
//
//   startup_floor URL_FILE     one address per line
//
// Prints "floor: N requests, B bytes, P JSON trees" and exits 0, or names the request that
// failed and exits 1.

#include <curl/curl.h>
#include <boost/json.hpp>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: startup_floor URL_FILE\n");
        return 2;
    }
    std::vector<std::string> urls;
    {
        std::ifstream in(argv[1]);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) urls.push_back(line);
    }
    if (urls.empty()) {
        std::fprintf(stderr, "startup_floor: no addresses in %s\n", argv[1]);
        return 2;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* easy = curl_easy_init();
    if (easy == nullptr) return 1;
    std::string body;
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, static_cast<void*>(&body));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, 60L);
    std::size_t bytes = 0, trees = 0;
    int status = 0;
    for (std::size_t i = 0; i < urls.size(); ++i) {
        body.clear();
        curl_easy_setopt(easy, CURLOPT_URL, urls[i].c_str());
        const CURLcode result = curl_easy_perform(easy);
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        if (result != CURLE_OK || code != 200) {
            std::fprintf(
                stderr, "startup_floor: request %zu failed: %s\n", i + 1,
                result != CURLE_OK ? curl_easy_strerror(result) : ("HTTP " + std::to_string(code)).c_str());
            status = 1;
            break;
        }
        bytes += body.size();
        boost::system::error_code ec;
        const boost::json::value tree = boost::json::parse(body, ec);
        if (!ec && (tree.is_object() || tree.is_array())) ++trees;
    }
    curl_easy_cleanup(easy);
    curl_global_cleanup();
    if (status == 0)
        std::printf("floor: %zu requests, %zu bytes, %zu JSON trees\n", urls.size(), bytes, trees);
    return status;
}
