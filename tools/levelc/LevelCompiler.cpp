/*
 * Turns JSON sources into one AMF3 byte string, all or nothing. compileFiles reads the files and
 * hands their texts and labels on as two parallel lists; compileTexts parses and checks each text
 * and encodes the list only when there is no error at all. Errors pile up over all sources, so one
 * run shows them together. Nothing is written until the caller passes the bytes to writeFile.
 */
#include "levelc/LevelCompiler.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "levelc/LevelChecker.h"
#include "runtime/amf/Amf3Writer.h"
#include "runtime/fs/Files.h"

namespace levelc {

namespace fs = std::filesystem;

LevelCompiler::Result LevelCompiler::compileTexts(const std::vector<std::string>& texts,
                                                  const std::vector<std::string>& labels) {
    Result result;
    rt::Value records = rt::Value::array();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The list of labels may be shorter than that of texts; the third text without a label is
        // called "record 2".
        const std::string& label = i < labels.size() ? labels[i] : "record " + std::to_string(i);
        // The JSON reader stops at a NUL byte, which it would report as an early end of the text.
        if (const auto nul = texts[i].find('\0'); nul != std::string::npos) {
            result.errors.push_back(label + ": not JSON: a NUL byte at offset " + std::to_string(nul) +
                                    "; a source is a JSON text");
            continue;
        }
        std::string reason;
        std::optional<rt::Value> record = rt::Value::parseJSON(texts[i], &reason);
        if (!record) {
            result.errors.push_back(label + ": not JSON: " + reason);
            continue;
        }
        for (const auto& problem : LevelChecker::check(*record))
            result.errors.push_back(label + ": " + problem.field + ": " + problem.reason);
        // A record with problems is added too, which does no harm: its errors make the function
        // return before the list is used.
        records.push(*record);
    }
    if (!result.errors.empty()) return result;
    std::string reason;
    result.amf = rt::Amf3Writer::encode(records, &reason);
    if (!result.amf) {
        result.errors.push_back("cannot encode the records as AMF3: " + reason);
        return result;
    }
    result.records = records;
    return result;
}

LevelCompiler::Result LevelCompiler::compileFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> texts, labels;
    std::vector<std::string> unreadable;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            unreadable.push_back(labelOf(path) + ": cannot be read (" + path + ")");
            continue;
        }
        // Text and label are added together, and only for a file that opened, so the same index
        // names the same source in both lists.
        texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        labels.push_back(labelOf(path));
    }
    // The readable files are compiled even when others are not, so that their problems are
    // reported as well. The bytes of such an incomplete list must then be dropped, because ok()
    // looks only at them.
    Result result = compileTexts(texts, labels);
    if (!unreadable.empty()) {
        result.errors.insert(result.errors.begin(), unreadable.begin(), unreadable.end());
        result.amf.reset();
        result.records = rt::Value::null();
    }
    return result;
}

bool LevelCompiler::writeFile(const std::string& path, const rt::Bytes& bytes, std::string* error) {
    fs::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // A path without a folder leaves the code clear, and so does a folder that already exists.
    if (ec) {
        if (error) *error = "cannot make the folder " + target.parent_path().string() + ": " + ec.message();
        return false;
    }
    rt::FileResult r = rt::Files::writeFileAtomically(path, bytes);
    if (!r.ok) {
        if (error) *error = r.error;
        return false;
    }
    return true;
}

std::string LevelCompiler::labelOf(const std::string& path) {
    fs::path p(path);
    std::string folder = p.parent_path().filename().string();
    return folder.empty() ? p.filename().string() : folder + "/" + p.filename().string();
}

}  // namespace levelc
