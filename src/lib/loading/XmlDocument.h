// A parsed XML document held in an rt::Value: what the XML loaders deliver.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "runtime/Value.h"

namespace lib {

class XmlDocument : public rt::Instance {
public:
    // Parses the text; throws rt::Thrown with an rt::Error when it is not well-formed XML.
    static std::shared_ptr<XmlDocument> parse(std::string_view text);

    pugi::xml_document document;
    pugi::xml_node root() const { return document.document_element(); }
    // The document as XML text.
    std::string toXML() const;
    std::string toString() const override { return toXML(); }
};

}  // namespace lib
