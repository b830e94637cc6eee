#pragma once
// Where the configuration package comes from: the server facade sends GET "configs" and calls back
// with the package it read.

#include <functional>

#include "src/core/model/ModelTypes.h"
#include "src/core/model/configs/ConfigsResponse.h"

namespace DV::ServerMediation {

class IConfigLoader {
public:
    // The package read from a successful answer; null when the body could not be read.
    using ConfigsCallback = std::function<void(Model::Ref<Model::ConfigsResponse>)>;

    virtual ~IConfigLoader() = default;

    // Sends GET "configs" and calls `onLoaded` on the main thread once an answer arrives. A failed request
    // is settled by the facade and its error service; `onLoaded` is called only with an answer.
    virtual void LoadConfigs(ConfigsCallback onLoaded) = 0;
};

}  // namespace DV::ServerMediation
