/*
 * Parses the received body as JSON; the decoder throws on bad text.
 */
#include "lib/loading/LoaderJSON.h"

#include "lib/loading/LoaderDecoders.h"

namespace lib {

rt::Value LoaderJSON::getContent() {
    return LoaderDecoders::parseJSON(std::string(body.begin(), body.end()));
}

}  // namespace lib
