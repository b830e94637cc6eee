#pragma once
// The parameter collections one builder fills for every back-end: a dictionary (attribution and
// engagement), the product-analytics set and the app-analytics ordered list. Each keeps the order of
// adding; a value travels with the type of the Add that took it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/analytics/Backends.h"

namespace DV::Analytics {

class IAnalyticsCollection {
public:
    virtual ~IAnalyticsCollection() = default;
    virtual void Add(std::string_view _id, bool _param) = 0;
    virtual void Add(std::string_view _id, int64_t _param) = 0;
    virtual void Add(std::string_view _id, const std::string& _param) = 0;
    virtual void Add(std::string_view _id, double _param) = 0;
    void Add(std::string_view _id, const char* _param) { Add(_id, std::string(_param)); }
    // A 32-bit integer must say which kind it travels as.
    void Add(std::string_view _id, int32_t _param) = delete;
};

template <class T>
class IAnalyticsParams {
public:
    virtual ~IAnalyticsParams() = default;
    virtual T& Params() = 0;
};

using ParamList = Engine::Analytics::Params;

// A key may be added once; a second value under it is ignored.
class AnalyticsParams_Dictionary final : public IAnalyticsCollection, public IAnalyticsParams<ParamList> {
public:
    using IAnalyticsCollection::Add;
    void Add(std::string_view _id, bool _param) override { Put(_id, _param); }
    void Add(std::string_view _id, int64_t _param) override { Put(_id, _param); }
    void Add(std::string_view _id, const std::string& _param) override { Put(_id, _param); }
    void Add(std::string_view _id, double _param) override { Put(_id, _param); }
    ParamList& Params() override { return m_Params; }
    bool Contains(std::string_view key) const;

private:
    void Put(std::string_view key, Engine::Analytics::Value value);
    ParamList m_Params;
};

class AnalyticsParams_ProductCollection final : public IAnalyticsCollection, public IAnalyticsParams<ParamList> {
public:
    using IAnalyticsCollection::Add;
    void Add(std::string_view _id, bool _param) override { m_Params.push_back({std::string(_id), _param}); }
    void Add(std::string_view _id, int64_t _param) override { m_Params.push_back({std::string(_id), _param}); }
    void Add(std::string_view _id, const std::string& _param) override { m_Params.push_back({std::string(_id), _param}); }
    void Add(std::string_view _id, double _param) override { m_Params.push_back({std::string(_id), _param}); }
    ParamList& Params() override { return m_Params; }

private:
    ParamList m_Params;
};

// A flag travels as the text "True" or "False".
class AnalyticsParams_AppCollection final : public IAnalyticsCollection, public IAnalyticsParams<ParamList> {
public:
    using IAnalyticsCollection::Add;
    void Add(std::string_view _id, bool _param) override { m_Params.push_back({std::string(_id), std::string(_param ? "True" : "False")}); }
    void Add(std::string_view _id, int64_t _param) override { m_Params.push_back({std::string(_id), _param}); }
    void Add(std::string_view _id, const std::string& _param) override { m_Params.push_back({std::string(_id), _param}); }
    void Add(std::string_view _id, double _param) override { m_Params.push_back({std::string(_id), _param}); }
    ParamList& Params() override { return m_Params; }
    std::vector<std::string> DebugParams;

private:
    ParamList m_Params;
};

}  // namespace DV::Analytics
