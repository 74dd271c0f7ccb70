/*
 * Parses the collected text as JSON; onRead() catches parse errors.
 */
#include "lib/loading/LoaderFileJSON.h"

#include "lib/loading/LoaderDecoders.h"

namespace lib {

rt::Value LoaderFileJSON::getContent() {
    return LoaderDecoders::parseJSON(text);
}

}  // namespace lib
