/*
 * Keeps the routes in the order they were added and finds the handler for a method and path.
 * Patterns and request paths are cut up by the same SplitPath, then compared segment by segment, a
 * "{name}" segment taking whatever text stands there.
 */
#include "tools/devserver/play/PlayRoutes.h"

namespace DevServer {

namespace {

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        // Empty segments are dropped, so "/a//b/" and "a/b" split alike.
        if (end > start) segments.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return segments;
}

bool IsParameter(const std::string& segment) {
    return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

}  // namespace

void PlayRoutes::Add(std::string method, std::string pattern, PlayHandler handler) {
    m_Routes.push_back(Route{std::move(method), SplitPath(pattern), std::move(handler)});
}

const PlayHandler* PlayRoutes::Match(const std::string& method, const std::string& path,
                                     std::map<std::string, std::string>& params) const {
    const auto segments = SplitPath(path);
    for (const auto& route : m_Routes) {
        if (route.method != method || route.segments.size() != segments.size()) continue;
        // Captures go into a map of their own, so a route that fails halfway leaves nothing in
        // params.
        std::map<std::string, std::string> captured;
        bool matches = true;
        for (size_t i = 0; i < segments.size() && matches; ++i) {
            if (IsParameter(route.segments[i]))
                captured[route.segments[i].substr(1, route.segments[i].size() - 2)] = segments[i];
            else
                matches = route.segments[i] == segments[i];
        }
        if (matches) {
            params = std::move(captured);
            // Points into m_Routes, so a later Add may invalidate it.
            return &route.handler;
        }
    }
    return nullptr;
}

}  // namespace DevServer
