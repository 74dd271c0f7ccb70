/*
 * Decodes the body into pixels; bytes that cannot be decoded fail the load.
 */
#include "lib/loading/LoaderBitmapdata.h"

#include "lib/loading/BitmapData.h"

namespace lib {

rt::Value LoaderBitmapdata::getContent() {
    return rt::Value(BitmapData::decode(body));
}

}  // namespace lib
