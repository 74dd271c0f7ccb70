// A text field of the overlay layer. Its text is plain or a small HTML subset: <b>, <i>,
// <br>, <p>, <font color="#RRGGBB">, <a href="...">, and the entities &amp; &lt; &gt; &quot;
// &apos; &nbsp; &#N; &#xN;. Multi-line fields wrap words at the field's width. An editable
// field takes typed text while it has the stage's focus, selecting all of it on focus.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/overlay/OverlayObject.h"

namespace rt {

class Texture;

struct OverlayTextFormat {
    std::string font = "DejaVu Sans";
    int size = 12;
    bool bold = false, italic = false;
    std::uint32_t color = 0;
    enum class Align { Left, Center, Right } align = Align::Left;
    // Space kept between the field's left edge (inside its border) and the text, in pixels.
    double leftMargin = 0;
};

class OverlayTextField : public OverlayObject {
public:
    // A piece of text in one style, as parsed.
    struct Run {
        std::string text;
        bool bold = false, italic = false;
        std::uint32_t color = 0;
        std::string href;
        bool lineBreak = false;  // a forced break before this run's text
    };
    // The runs of HTML text over a default format; unknown tags are dropped, their text kept.
    static std::vector<Run> parseHtml(const std::string& html, const OverlayTextFormat& format);

    OverlayTextField();
    ~OverlayTextField() override;

    double width = 100, height = 100;
    bool multiline = false, wordWrap = false, selectable = true;
    bool background = false, border = false;
    std::uint32_t backgroundColor = 0xFFFFFF, borderColor = 0;
    bool displayAsPassword = false;
    // The text's lines centred in the field's height instead of at its top.
    bool centerVertically = false;

    void setDefaultFormat(const OverlayTextFormat& format);
    const OverlayTextFormat& defaultFormat() const { return format_; }
    void setText(const std::string& text);
    void setHtmlText(const std::string& html);
    // The plain text (tags removed, entities decoded).
    const std::string& text() const { return plain_; }
    void setEditable(bool on) { editable_ = on; }
    bool editable() const { return editable_; }

    // The laid-out text's size in pixels.
    double textWidth();
    double textHeight();
    // Scrolling by lines: the first line shown, from 1 to maxScrollV (the first line that shows
    // the last one at the bottom).
    int scrollV() const { return scrollV_; }
    void setScrollV(int line);
    int maxScrollV();
    int numLines();

    // The address of the link under the stage point, or "".
    std::string linkAt(double stageX, double stageY);

    // Input, called by the stage for the focused field.
    void focusIn() { allSelected_ = true; }
    bool allSelected() const { return allSelected_; }
    void typeText(const std::string& utf8);
    void deleteBack();

    void render(Renderer& renderer, double ox, double oy, double parentAlpha) override;

protected:
    bool hitsOwnContent(double px, double py) const override;

private:
    struct Piece {
        double x, y, w, h;
        std::size_t run;
        std::string text;
    };
    OverlayTextFormat format_;
    std::vector<Run> runs_;
    std::string plain_;
    bool editable_ = false, allSelected_ = false;
    bool dirty_ = true;
    double laidWidth_ = -1, laidHeight_ = -1;
    std::vector<Piece> pieces_;
    double textW_ = 0, textH_ = 0, lineHeight_ = 0;
    int lines_ = 0, scrollV_ = 1;
    std::shared_ptr<Texture> texture_;
    void layout();
    std::vector<Run> shownRuns() const;
};

}  // namespace rt
