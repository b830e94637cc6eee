#pragma once
// Social pictures as sprites. LoadSpriteFromUri resolves a profile's picture address through the
// sign-in service (https only; the social network's access token goes only to its picture host;
// provider pictures only from their hosts); an address it refuses gives the not-loaded picture at
// once. LoadSpriteFromUrl answers a downloaded address from the cache, or downloads it once: the
// answer is size-capped and decoded as PNG or JPEG only, and the sprite covers the whole picture with
// its pivot at the lower-left corner. A failed download logs "LoadSprite-> Error: " with the error
// (never the address, which may carry the token) and calls back with the not-loaded picture; nothing
// is cached, so a later request downloads again. Two requests for one uncached address both
// download; the first sprite stored is kept.
//
// The cache is keyed by the SHA-256 of the address and lives as long as the loader (a scene
// singleton). Downloads are routines of the loader: they end without a callback when it goes.
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/net/TextureDownload.h"
#include "platform/render/Texture.h"
#include "platform/routines/Routine.h"
#include "src/core/foundation/SingletonAsComponent.h"

namespace DV::Startup {

class SpriteLoader : public SingletonAsComponent<SpriteLoader> {
public:
    using SpritePtr = std::shared_ptr<Engine::Sprite>;
    using Completion = std::function<void(SpritePtr)>;

    static constexpr std::string_view LOG_ERROR = "LoadSprite-> Error: ";
    // A social picture is 800 x 800; the caps leave room without letting a hostile answer through.
    static constexpr Engine::Net::TextureLimits PictureLimits{.maxBytes = 2u * 1024u * 1024u, .maxWidth = 2048,
                                                               .maxHeight = 2048};
    static constexpr std::chrono::seconds DownloadTimeout{30};

    void LoadSpriteFromUri(const std::string& uri, Completion completion);
    void LoadSpriteFromUrl(const std::string& url, Completion completion);

    // The cache key of an address: its SHA-256 in hexadecimal.
    static std::string CacheKey(std::string_view url);
    bool IsCached(std::string_view url) const { return cachedSprites.contains(CacheKey(url)); }
    size_t CachedCount() const { return cachedSprites.size(); }
    int DownloadsStarted() const { return m_DownloadsStarted; }

private:
    static Engine::Routine Download(SpriteLoader* self, std::string url, Completion completion);
    void Fail(const std::string& error, const Completion& completion) const;

    std::unordered_map<std::string, SpritePtr> cachedSprites;
    int m_DownloadsStarted = 0;
};

// An error text without what a picture address may carry: the access token and the address itself.
std::string RedactPictureError(std::string error, std::string_view url);

}  // namespace DV::Startup
