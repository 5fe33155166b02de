#pragma once
// A URL taken apart into what one HTTP request needs. Only absolute http and https URLs are
// accepted: a URL without a scheme is refused rather than guessed, and any other scheme (file,
// ftp, ...) is refused so that configuration text can never reach anything but a web server.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvale {

struct ServerUrl {
    std::string scheme;      // "http" or "https", lower case whatever the URL's spelling
    std::string host;
    std::uint16_t port = 0;  // the scheme's default when the URL names none
    std::string objectPath;  // path and query, at least "/"
    // The URL as it is requested, without its fragment.
    std::string requestUrl;

    bool secure() const { return scheme == "https"; }

    // Refuses a URL that holds a user name or password: they would travel in every message's
    // target and show wherever the URL is shown.
    static std::optional<ServerUrl> parse(const std::string& url);
    // True when the URL's authority carries user information ("scheme://user:password@host/").
    static bool hasUserInfo(std::string_view url);
};

}  // namespace orvale
