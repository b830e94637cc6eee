/*
 * Resolves a picture uri to a url, looks the url up in a cache under its hash, and on a miss runs
 * a download routine that polls once per frame. A refused address or a cache hit calls back before
 * the load call returns, so callers must have their own state ready first. Failures from either
 * path end in the same not-loaded picture and leave the cache untouched.
 */
#include "src/startup/pictures/SpriteLoader.h"

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"
#include "src/startup/pictures/CapoIcons.h"
#include "src/startup/signin/AuthMediationService.h"
#include "src/startup/signin/Utils.h"

namespace DV::Startup {

// Each byte gives two digits, high half first: 0xaf becomes "af", so the 32 bytes of a hash make a
// 64-character key.
std::string SpriteLoader::CacheKey(std::string_view url) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string key;
    for (uint8_t byte : Auth::Utils::SHA256ASCII(url)) {
        key.push_back(digits[byte >> 4]);
        key.push_back(digits[byte & 0x0f]);
    }
    return key;
}

// The whole address is replaced before the token: with its token already hidden, the address would
// no longer match and the rest of it would stay in the text.
std::string RedactPictureError(std::string error, std::string_view url) {
    // An empty address would match at position 0 again after each replacement, and the loop would
    // never end.
    if (!url.empty())
        for (size_t at = error.find(url); at != std::string::npos; at = error.find(url, at))
            error.replace(at, url.size(), "(picture address)");
    static constexpr std::string_view token = "access_token=";
    // The search resumes behind the prefix, which stays in the text: "access_token=abc&x=1"
    // becomes "access_token=(hidden)&x=1".
    for (size_t at = error.find(token); at != std::string::npos; at = error.find(token, at + token.size())) {
        const size_t start = at + token.size();
        size_t end = error.find_first_of("& \t\r\n\"'", start);
        if (end == std::string::npos) end = error.size();
        error.replace(start, end - start, "(hidden)");
    }
    return error;
}

void SpriteLoader::LoadSpriteFromUri(const std::string& uri, Completion completion) {
    const std::string url = Auth::AuthMediationService::Instance()->GetSocialPictureUrl(uri);
    if (url.empty()) {
        if (completion) completion(CapoIconProvider().fbImageNoLoaded());
        return;
    }
    LoadSpriteFromUrl(url, std::move(completion));
}

void SpriteLoader::LoadSpriteFromUrl(const std::string& url, Completion completion) {
    if (auto found = cachedSprites.find(CacheKey(url)); found != cachedSprites.end()) {
        if (completion) completion(found->second);
        return;
    }
    ++m_DownloadsStarted;
    StartRoutine(Download(this, url, std::move(completion)));
}

void SpriteLoader::Fail(const std::string& error, const Completion& completion) const {
    Engine::Debug::LogError(std::string(LOG_ERROR) + error);
    if (completion) completion(CapoIconProvider().fbImageNoLoaded());
}

// The address and the callback are taken by value so that they live in the coroutine's frame
// across the waits.
Engine::Routine SpriteLoader::Download(SpriteLoader* self, std::string url, Completion completion) {
    Engine::Net::HttpTransport* transport = Engine::Net::CurrentTransport();
    if (!transport) {
        self->Fail("no transport for downloads", completion);
        co_return;
    }
    Engine::Net::HttpRequestPtr request =
        transport->Send(Engine::Net::TextureRequest(url, PictureLimits, DownloadTimeout));
    while (!request->IsDone()) co_await Engine::Wait::Frame();

    std::string error;
    std::optional<Engine::Net::Image> image = Engine::Net::TextureFrom(*request, PictureLimits, &error);
    request.reset();  // the request is freed in both cases
    if (!image) {
        self->Fail(RedactPictureError(error.empty() ? "download failed" : error, url), completion);
        co_return;
    }
    auto texture = std::make_shared<Engine::Texture2D>("social picture", image->width, image->height);
    texture->LoadRawRGBA(image->width, image->height, std::move(image->rgba));
    SpritePtr sprite = Engine::Sprite::Create(
        texture, Engine::Rect(0.0f, 0.0f, float(texture->width), float(texture->height)), {0.0f, 0.0f});
    sprite->name = "social picture";
    // An entry stored meanwhile by a parallel download stays in place; this caller still gets its
    // own sprite below.
    self->cachedSprites.try_emplace(CacheKey(url), sprite);
    if (completion) completion(sprite);
}

}  // namespace DV::Startup
