/*
 * Reads or writes one local file and settles the loader's promise with the outcome. load() starts
 * an asynchronous read whose bytes pass through onRead(), then the overridable read() and
 * getContent(), and end in success() or abort(). save() encodes with write() first, saveBytes()
 * does not, and both accept only the storage root. generation_ ties each asynchronous completion
 * to the operation that started it, so a superseded one is ignored. abort() is also where a failed
 * package read turns into a second load() from storage.
 */
#include "lib/loading/LoaderFile.h"

#include "lib/Err.h"
#include "lib/log/Log.h"

namespace lib {

LoaderFile::LoaderFile(rt::Root directory, std::string path)
    : LoaderBase(std::move(path)), directory(directory) {
    // Creates the shared queue now, so later changes to FILE_QUEUE_LENGTH have no effect.
    fileQueue();
}

const std::shared_ptr<Queue>& LoaderFile::fileQueue() {
    static const auto queue = std::make_shared<Queue>(FILE_QUEUE_LENGTH);
    return queue;
}

rt::Value LoaderFile::getContent() {
    return rt::Value();
}

void LoaderFile::read(rt::Bytes&) {}

rt::Bytes LoaderFile::write(const rt::Value&) {
    return {};
}

// False means the loader was aborted or, for a package read, restarted from storage, so callers
// just return the promise.
bool LoaderFile::checkPath(const char* step) {
    std::string why;
    if (rt::Files::resolve(directory, url, &why)) return true;
    log()->error(step, directoryName(directory), url, why);
    abort(errorValue(why));
    return false;
}

Promise LoaderFile::load() {
    if (settled()) return promise();
    // Lets abort() tell a failed read, which may fall back to storage, from a failed save.
    reading_ = true;
    resetContent();
    if (!checkPath("load: open stream failed")) return promise();
    timeoutStart();
    const std::uint64_t gen = ++generation_;
    // The file layer completes on the next turn; the loader lives until then.
    auto self = std::static_pointer_cast<LoaderFile>(shared_from_this());
    rt::Files::read(directory, url, [self, gen](const rt::FileResult& r, rt::Bytes bytes) {
        if (!self->settled() && gen == self->generation_) self->onRead(r, std::move(bytes));
    });
    return promise();
}

void LoaderFile::onRead(const rt::FileResult& r, rt::Bytes bytes) {
    if (!r.ok) {
        log()->error("read error:", directoryName(directory), url, r.error);
        abort(errorValue(r.error));
        return;
    }
    rt::Value content;
    try {
        read(bytes);
        content = getContent();
    } catch (...) {
        rt::Value thrown = rt::valueOfException(std::current_exception());
        log()->error("invalid content:", directoryName(directory), url, thrown);
        abort(thrown);
        return;
    }
    // The content is taken first because a subclass's clear() may empty its buffer, as the binary
    // loader's does.
    clear();
    success(content);
}

void LoaderFile::abort(const rt::Value& error) {
    if (settled()) return;
    // Decoding errors arrive here too and also cause the fallback. Once directory is Storage this
    // test fails, so there is one retry at most. A cancelled load or a missing file would gain
    // nothing from a copy.
    if (reading_ && directory == rt::Root::Package && !hasCode(error, Err::CANCELLED) &&
        !hasCode(error, Err::LOAD_FILE_MISSING)) {
        log()->error("Android permission error, copying to storage", url, error);
        // If the first read had generation 1, this makes it 2 and load() makes it 3, so a late
        // completion of the first is dropped.
        clear();
        if (!copyToStorage()) return;
        directory = rt::Root::Storage;
        load();
        return;
    }
    LoaderBase::abort(error);
}

bool LoaderFile::copyToStorage() {
    rt::Bytes bytes;
    rt::FileResult r = rt::Files::readSync(rt::Root::Package, url, bytes);
    if (r.ok) r = rt::Files::writeSync(url, bytes);
    if (r.ok) return true;
    log()->error("Error copying file to storage", r.error);
    reading_ = false;
    // Goes to the base directly, since this class's abort() could try the copy again.
    LoaderBase::abort(errorValue(r.error));
    return false;
}

void LoaderFile::clear() {
    ++generation_;
}

Promise LoaderFile::save(const rt::Value& value, bool async) {
    if (settled()) return promise();
    rt::Bytes data;
    try {
        data = write(value);
    } catch (...) {
        rt::Value thrown = rt::valueOfException(std::current_exception());
        log()->error("save: write failed", directoryName(directory), url, thrown);
        abort(thrown);
        return promise();
    }
    if (async) return startWrite(data);
    if (directory != rt::Root::Storage) {
        log()->error("save: write failed", directoryName(directory), url, "read-only folder");
        abort(errorValue("read-only folder"));
        return promise();
    }
    rt::FileResult r = rt::Files::writeSync(url, data);
    if (!r.ok) {
        log()->error("save: write failed", directoryName(directory), url, r.error);
        abort(errorValue(r.error));
        return promise();
    }
    success(true);
    return promise();
}

Promise LoaderFile::saveBytes(const rt::Bytes& bytes) {
    if (settled()) return promise();
    return startWrite(bytes);
}

Promise LoaderFile::startWrite(const rt::Bytes& data) {
    if (directory != rt::Root::Storage) {
        log()->error("save: write failed", directoryName(directory), url, "read-only folder");
        abort(errorValue("read-only folder"));
        return promise();
    }
    if (!checkPath("save: write failed")) return promise();
    timeoutStart();
    const std::uint64_t gen = ++generation_;
    auto self = std::static_pointer_cast<LoaderFile>(shared_from_this());
    rt::Files::write(url, data, [self, gen](const rt::FileResult& r) {
        if (self->settled() || gen != self->generation_) return;
        if (!r.ok) {
            log()->error("write error:", directoryName(self->directory), self->url, r.error);
            self->abort(errorValue(r.error));
            return;
        }
        self->clear();
        self->success(true);
    });
    return promise();
}

}  // namespace lib
