/*
 * Delivers the response body undecoded, as one byte-array value.
 */
#include "lib/loading/LoaderBinary.h"

namespace lib {

rt::Value LoaderBinary::getContent() {
    return rt::Value::bytes(body);
}

}  // namespace lib
