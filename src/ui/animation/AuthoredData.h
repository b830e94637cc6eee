#pragma once
// Data assets of the UI read with the content loader's field reader, so that they can name other
// assets (clips, curves, sprites) and a bad name fails the load with the file and the field.
//
// A catalogue entry of such a section is {"file": "path.json"} (relative to the catalogue) or
// {"value": {...}}; the document is the record's fields.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <boost/json/parse.hpp>

#include "platform/content/Content.h"

namespace DV::UI {

template <class T>
void RegisterAuthoredDataKind(std::string section) {
    Engine::Catalogue::RegisterNamedKind<T>(
        section, [section](std::string_view name, const boost::json::value& entry, const std::filesystem::path& directory,
                           std::string& error) -> std::shared_ptr<T> {
            Engine::ContentDetail::ReadState state;
            state.where = section + " \"" + std::string(name) + "\"";
            boost::json::value document;
            if (entry.is_object() && entry.get_object().contains("file") && entry.at("file").is_string()) {
                const std::filesystem::path file = directory / std::string(entry.at("file").get_string());
                state.file = file.string();
                std::ifstream in(file, std::ios::binary);
                if (!in) {
                    error = state.file + ": cannot be read";
                    return nullptr;
                }
                const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                boost::system::error_code parseError;
                document = boost::json::parse(text, parseError);
                if (parseError) {
                    error = state.file + ": not JSON: " + parseError.message();
                    return nullptr;
                }
            } else if (entry.is_object() && entry.get_object().contains("value")) {
                state.file = "catalogue";
                document = entry.at("value");
            } else {
                error = section + " \"" + std::string(name) + "\": expected {\"file\": ...} or {\"value\": ...}";
                return nullptr;
            }
            auto asset = std::make_shared<T>();
            if (!Engine::ContentDetail::ReadDescribed(document, *asset, state, false)) {
                error = state.error;
                return nullptr;
            }
            if (!state.pending.empty()) {
                error = state.file + ": " + state.pending.front().where + ": a data asset cannot refer to scene objects";
                return nullptr;
            }
            return asset;
        });
}

}  // namespace DV::UI
