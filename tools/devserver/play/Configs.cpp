// The configuration package, served from a fixture file.
#include "tools/devserver/play/PlayRoutes.h"

#include <boost/json.hpp>

#include <fstream>
#include <sstream>

namespace DevServer {

// Answers the configuration route with the JSON file that env.configsFile names, opened anew on
// each request, so an edited file is served without a restart.
void RegisterConfigs(PlayRoutes& routes) {
    routes.Add("GET", "/dunvarro/v1/configs", [](PlayEnvironment& env, const PlayRequest&) {
        if (env.configsFile.empty())
            return Reply::Problem(404, 40400, "Not Found", "no configuration package is available");
        std::ifstream in(env.configsFile, std::ios::binary);
        if (!in) return Reply::Problem(404, 40400, "Not Found", "no configuration package is available");
        std::ostringstream text;
        // An empty file leaves the text empty, which the parse below rejects, so it answers 500,
        // not 404.
        text << in.rdbuf();
        boost::system::error_code ec;
        // Only a check: the parsed value is dropped and the reply is built from the file's own
        // text.
        boost::json::parse(text.str(), ec);
        if (ec)
            return Reply::Problem(500, 50000, "Internal Server Error", "the configuration package is not valid JSON");
        return Reply::Json(200, text.str());
    });
}

}  // namespace DevServer
