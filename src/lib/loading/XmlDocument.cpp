/*
 * Wraps pugixml: parse builds the tree or throws, and toXML writes it back as text.
 */
#include "lib/loading/XmlDocument.h"

#include <sstream>

namespace lib {

std::shared_ptr<XmlDocument> XmlDocument::parse(std::string_view text) {
    auto doc = std::make_shared<XmlDocument>();
    // load_buffer works on its own copy, so the text need not outlive this call.
    pugi::xml_parse_result r =
        doc->document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r)
        throw rt::Thrown(rt::Value(std::make_shared<rt::Error>(
            std::string("invalid XML: ") + r.description() + " at " + std::to_string(r.offset))));
    if (!doc->document.document_element())
        throw rt::Thrown(rt::Value(std::make_shared<rt::Error>("invalid XML: no root element")));
    return doc;
}

std::string XmlDocument::toXML() const {
    std::ostringstream out;
    // pugixml writes an XML declaration first when the tree has none.
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

}  // namespace lib
