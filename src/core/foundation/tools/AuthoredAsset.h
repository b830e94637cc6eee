#pragma once
// A stand-alone authored asset of the tools library: it has a name (the asset's file name) and is
// told when it is enabled (once loaded, and again whenever the content reloads it).

#include <string>

namespace QRV::Tools {

class AuthoredAsset {
public:
    virtual ~AuthoredAsset() = default;

    const std::string& GetName() const { return name; }
    void SetName(std::string value) { name = std::move(value); }

    virtual void OnEnable() {}

protected:
    std::string name;
};

}  // namespace QRV::Tools
