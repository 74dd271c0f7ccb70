
/*
 * Maps asset names to files under one root and picks a loader by extension to read or write them.
 * load turns the uri into a file name, checks it, and then either fetches the local file, asks the
 * fallback, or rejects with an Err. Reading goes through createLoader, which adds image decoding
 * to the kinds of createFileLoader; saving uses createFileLoader directly and so has no writer for
 * images.
 */
#include "lib/Err.h"
#include "lib/loading/FileLoaderFolder.h"
#include "lib/loading/LoaderBitmapdata.h"
#include "lib/loading/LoaderFileAMF.h"
#include "lib/loading/LoaderFileATF.h"
#include "lib/loading/LoaderFileBinary.h"
#include "lib/loading/LoaderFileJSON.h"
#include "lib/loading/LoaderFileMP3.h"
#include "lib/loading/LoaderFileText.h"
#include "lib/loading/LoaderFileXML.h"
#include "lib/log/Log.h"

namespace lib {

namespace {

const std::shared_ptr<Log>& log() {
    static const auto logger = Log::usingClass("lib.loading::FileLoaderFolder");
    return logger;
}

void replaceFirst(std::string& s, std::string_view what, std::string_view with) {
    const auto at = s.find(what);
    if (at != std::string::npos) s.replace(at, what.size(), with);
}

rt::Value err(const char* code, const std::string& data) {
    return rt::Value(std::make_shared<Err>(code, data));
}

}  // namespace

FileLoaderFolder::FileLoaderFolder(rt::Root directory, std::string path,
                                   std::shared_ptr<AssetFolder> fallback)
    : LoaderFolder(std::move(path), std::move(fallback)), directory(directory) {}

void FileLoaderFolder::setVersions(const rt::Value& versions, const Ext& prefix) {
    if (fallback) fallback->setVersions(versions, prefix);
}

std::string FileLoaderFolder::getUrl(const std::string& uri) {
    return getSafeFileName(AssetFolder::getUrl(uri));
}

std::string FileLoaderFolder::getSafeFileName(std::string url) {
    replaceFirst(url, "http://", "");
    replaceFirst(url, "https://", "");
    replaceFirst(url, "%", "");
    replaceFirst(url, "?", "_");
    replaceFirst(url, "&", "_");
    replaceFirst(url, "=", "_");
    for (char& c : url)
        if (c == '\\') c = '/';
    return url;
}

Promise FileLoaderFolder::load(const std::string& uri, const Ext& ext) {
    const std::string url = getUrl(uri);
    std::string why;
    // The name is checked before the disk is touched, and a refused name is not passed to the
    // fallback either.
    if (!rt::Files::isSafeRelativePath(url, &why)) {
        log()->warn("load: refused name", uri, why);
        return Promise::rejectedWith(err(Err::LOAD_FILE_FAILED, uri));
    }
    // An extension given by the caller wins over the one in the name; with neither, the empty kind
    // selects the binary loader.
    if (rt::Files::exists(directory, url)) return fetch(url, ext ? *ext : getExtension(url).value_or(""));
    // The fallback gets the original uri, not the rewritten name, because it formats its own path
    // from it.
    if (fallback) return fallback->load(uri, ext);
    return Promise::rejectedWith(err(Err::LOAD_FILE_MISSING, uri));
}

Promise FileLoaderFolder::save(const rt::Value& value, const std::string& uri, const Ext& ext, bool async) {
    const std::string url = getUrl(uri);
    const std::string kind = ext ? *ext : getExtension(url).value_or("");
    // A null from createFileLoader stays null through the cast, so an image or movie kind ends in
    // the rejection below.
    auto loader = std::dynamic_pointer_cast<LoaderFile>(createFileLoader(url, kind));
    if (!loader) {
        log()->error("save: write failed", uri, "no writer for " + kind);
        return Promise::rejectedWith(err(Err::LOAD_FILE_FAILED, url));
    }
    loader->timelimit = timelimit_;
    return loader->save(value, async);
}

void FileLoaderFolder::del(const std::string& uri, const Ext&) {
    // removeSync is given no root, so a folder over any other directory has to stop here.
    if (directory != rt::Root::Storage) throw rt::Thrown(LoaderBase::errorValue("read-only folder"));
    const rt::FileResult r = rt::Files::removeSync(getUrl(uri));
    if (!r.ok) throw rt::Thrown(LoaderBase::errorValue(r.error));
}

std::shared_ptr<LoaderBase> FileLoaderFolder::createLoader(const std::string& url, const std::string& ext) {
    // Images are taken first, since createFileLoader answers null for them.
    if (ext == "jpg" || ext == "png") return std::make_shared<LoaderBitmapdata>(directory, url);
    return createFileLoader(url, ext);
}

std::shared_ptr<LoaderBase> FileLoaderFolder::createFileLoader(const std::string& url,
                                                               const std::string& ext) const {
    // Extensions are compared exactly: "png" gives null here, while "PNG" would fall through to
    // the binary loader at the end.
    if (ext == "jpg" || ext == "png" || ext == MOVIE_EXTENSION) return nullptr;
    if (ext == "mp3") return std::make_shared<LoaderFileMP3>(directory, url);
    if (ext == "fnt" || ext == "xml") return std::make_shared<LoaderFileXML>(directory, url);
    if (ext == "atf") return std::make_shared<LoaderFileATF>(directory, url);
    if (ext == "amf") return std::make_shared<LoaderFileAMF>(directory, url);
    if (ext == "json") return std::make_shared<LoaderFileJSON>(directory, url);
    if (ext == "txt" || ext == "atlas") return std::make_shared<LoaderFileText>(directory, url);
    return std::make_shared<LoaderFileBinary>(directory, url);
}

}  // namespace lib
