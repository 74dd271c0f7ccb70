/*
 * Draws one gem of the board as a stack of pictures and animates its moves, changes and deaths.
 * setup binds the view to a model gem and listens to its signals; type and lives then redraw the
 * view from the model, and clearup undoes the binding so that the view can serve another gem. The
 * death, slide and bubble methods start tweens and return at once, leaving the view in its end
 * state until the next redraw. slide leaves its target and end time for endFall, while update runs
 * the motions that have no end, the highlight pulse and the bomb's turning.
 */
#include "tesselgrove/view/gems/VGem.h"

#include <cmath>

#include "lib/ui/BaseAnimation.h"
#include "lib/utils/MathUtils.h"
#include "runtime/display/Display.h"
#include "runtime/tween/Timeline.h"
#include "runtime/tween/TweenManager.h"
#include "runtime/tween/Tween.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/GameVocabulary.h"
#include "tesselgrove/view/game/VGrid.h"
#include "tesselgrove/view/ui/TextField.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace tesselgrove {

namespace {

constexpr double PI = lib::MathUtils::PI;
constexpr double HALF_CELL = 35;

rt::TweenProperty prop(const std::shared_ptr<rt::DisplayObject>& o, const char* key) {
    return lib::BaseAnimation::property(o, key);
}

// The tint of a quad as a grey level, 1 white to 0 black.
rt::TweenProperty greyProperty(const std::shared_ptr<rt::Quad>& q) {
    // The tween holds the quad weakly, so a running tween does not keep it alive. The getter reads
    // the blue byte alone, which is enough for greys: 0x808080 reads as 128 / 255, about 0.5.
    std::weak_ptr<rt::Quad> weak = q;
    return rt::TweenProperty{"tint",
                             [weak] {
                                 auto o = weak.lock();
                                 return o ? (o->color() & 0xFF) / 255.0 : 0.0;
                             },
                             [weak](double v) {
                                 auto o = weak.lock();
                                 if (!o) return;
                                 // The clamp keeps an easing that overshoots from spilling into
                                 // the neighbouring channels. A value of 0.5 gives 127.5, rounded
                                 // to 128, and so the colour 0x808080.
                                 const auto g = static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
                                 o->setColor(g << 16 | g << 8 | g);
                             }};
}

rt::TweenVars scaleTo(const std::shared_ptr<rt::DisplayObject>& o, double sx, double sy) {
    return rt::TweenVars().prop(prop(o, "scaleX"), sx).prop(prop(o, "scaleY"), sy);
}

rt::TweenVars scaleTo(const std::shared_ptr<rt::DisplayObject>& o, double s) { return scaleTo(o, s, s); }

rt::TweenVars& moveTo(rt::TweenVars& vars, const std::shared_ptr<rt::DisplayObject>& o, double x, double y) {
    return vars.prop(prop(o, "x"), x).prop(prop(o, "y"), y);
}

// The four zone powers share one picture, so showPower needs only this one test for them.
bool isZonePower(const std::string& p) {
    return p == GameVocabulary::POWER_ZONE || p == GameVocabulary::POWER_ZONE_BIG ||
           p == GameVocabulary::POWER_ZONE_COL || p == GameVocabulary::POWER_ZONE_ROW;
}

}  // namespace

// Numbers of the pictures, forth and back: 0 is the plain gem picture and 1 to 3 are its numbered
// variants. The constructor also takes the clip's first length, 7, from here.
const std::vector<int> VGem::ANIMATION_FRAMES = {0, 1, 2, 3, 2, 1, 0};

std::shared_ptr<rt::Texture> VGem::gridTexture(const std::string& name) {
    return TQ::assetHelper ? TQ::assetHelper->getAltasTexture("grid", name) : nullptr;
}

void VGem::centerPivot(rt::DisplayObject& o) {
    // The pivot is in unscaled units while the width follows the scale, so the scale is set to 1
    // for measuring and then put back. At scale 0.3 a picture 70 wide would otherwise measure 21
    // and get the pivot 10 instead of 35.
    const double sx = o.scaleX(), sy = o.scaleY();
    o.setScaleX(1), o.setScaleY(1);
    o.setPivotX(std::floor(o.width() / 2));
    o.setPivotY(std::floor(o.height() / 2));
    o.setScaleX(sx), o.setScaleY(sy);
}

std::shared_ptr<rt::Image> VGem::gridImage(const std::string& name, std::optional<rt::Point> pivot) {
    auto image = std::make_shared<rt::Image>(gridTexture(name));
    image->setSmoothing(rt::TextureSmoothing::Trilinear);
    if (pivot) {
        image->setPivotX(pivot->x);
        image->setPivotY(pivot->y);
    } else {
        centerPivot(*image);
    }
    return image;
}

// Children are added from back to front: the power zone lies behind the gem, the bubble, flame,
// wrapper and other marks over it, and the lives number on top. A new child has to be added at its
// place in this order.
VGem::VGem() {
    _vpowerZone = gridImage("power_zone", rt::Point{46, 54});
    _vpowerZone->setVisible(false);
    addChild(_vpowerZone);

    std::vector<std::shared_ptr<rt::Texture>> frames(ANIMATION_FRAMES.size(), gridTexture("gem_any"));
    _vtype = std::make_shared<rt::MovieClip>(frames, 24);
    _vtype->setLoop(true);
    _vtype->stop();
    _vtype->setSmoothing(rt::TextureSmoothing::Trilinear);
    centerPivot(*_vtype);
    addChild(_vtype);

    _vbushType = gridImage("gem_any");
    _vbushType->setScale(0.3);
    _vbushType->setVisible(false);
    addChild(_vbushType);

    _vbubble = gridImage("bubble");
    _vbubble->setVisible(false);
    addChild(_vbubble);

    _vflame = gridImage("flame");
    _vflame->setPosition(0, 9);
    _vflame->setVisible(false);
    addChild(_vflame);

    _vwrapper = gridImage("wrapper");
    addChild(_vwrapper);

    _vpowerCol = gridImage("power_col", rt::Point{4, 18});
    _vpowerCol->setVisible(false);
    addChild(_vpowerCol);

    _vpowerRow = gridImage("power_row", rt::Point{17, 54});
    _vpowerRow->setVisible(false);
    addChild(_vpowerRow);

    _vbomb = gridImage("bomb", rt::Point{19, 38});
    _vbomb->setPosition(21, 21);
    _vbomb->setVisible(false);
    addChild(_vbomb);

    const std::string font = TQ::assetHelper ? TQ::assetHelper->fontNameGridNumeric() : AssetHelper::FONT_NAME_GRID_NUMERIC;
    const int fontHeight = TQ::assetHelper ? TQ::assetHelper->fontHeightGridNumeric() : 30;
    _vlives = TextField::create(46, fontHeight, "1", font, -1, 0xFFFFFF, false);
    _vlives->setBatchable(true);
    _vlives->setPivotX(23);
    _vlives->setPivotY(std::floor(fontHeight / 2.0));
    _vlives->setPosition(21, 21);
    _vlives->setVisible(false);
    addChild(_vlives);
}

VGem::~VGem() { unsubscribe(); }

// The indices follow the order in which setup fills _slots. The gem must still be set here, so
// clearup calls this before it drops the gem; a second call finds no slots and does nothing.
void VGem::unsubscribe() {
    if (gem && !_slots.empty()) {
        gem->signalTypeChanged.remove(_slots[0]);
        gem->signalTypeTransformed.remove(_slots[1]);
        gem->signalLivesChanged.remove(_slots[2]);
        gem->signalHighlightChanged.remove(_slots[3]);
    }
    _slots.clear();
}

void VGem::setup(const std::shared_ptr<Gem>& g, VGrid* grid) {
    clearup();
    gem = g;
    // The grid has to be known before type runs, since type moves the view to the front or the
    // back of it.
    vgrid = grid;
    type();
    lives();
    position(gem->gridX, gem->gridY);
    std::weak_ptr<VGem> weak = me();
    // The order of these four is what unsubscribe relies on. The handlers hold the view weakly, so
    // the gem's signals do not keep it alive.
    _slots = {gem->signalTypeChanged.add([weak] {
                  if (auto v = weak.lock()) v->type();
              }),
              gem->signalTypeTransformed.add([weak](std::shared_ptr<Gem> from) {
                  if (auto v = weak.lock()) v->transform(from);
              }),
              gem->signalLivesChanged.add([weak] {
                  if (auto v = weak.lock()) v->lives();
              }),
              gem->signalHighlightChanged.add([weak] {
                  if (auto v = weak.lock()) v->highlight();
              })};
}

void VGem::clearup() {
    unsubscribe();
    rt::Tween::killTweensOf(this);
    rt::Tween::killTweensOf(_vtype.get());
    // A pooled view must not carry its last gem's bubble into the next one.
    rt::Tween::killTweensOf(_vbubble.get());
    _vbubble->setVisible(false);
    // The bounce is a timeline kept by the view, so it is stopped by its own handle.
    if (_endFallTween) _endFallTween->kill();
    _endFallTween.reset();
    _highlighted = false;
    _highlightAngle = 0;
    _powered = false;
    _falling = 0;
    // An end time in the past: endFall then rests the bounce at the view's own y and not at the
    // target of an earlier gem's slide.
    _slideEndsAt = -1;
    _vtype->setPosition(0, 0);
    _vtype->setColor(0xFFFFFF);
    _vtype->setRotation(0);
    centerPivot(*_vtype);
    for (auto* o : {static_cast<rt::DisplayObject*>(_vwrapper.get()), static_cast<rt::DisplayObject*>(_vflame.get()),
                    static_cast<rt::DisplayObject*>(_vbomb.get()), static_cast<rt::DisplayObject*>(_vlives.get()),
                    static_cast<rt::DisplayObject*>(_vbushType.get()), static_cast<rt::DisplayObject*>(_vpowerZone.get()),
                    static_cast<rt::DisplayObject*>(_vpowerCol.get()), static_cast<rt::DisplayObject*>(_vpowerRow.get())})
        o->setVisible(false);
    setScale(_defaultScale);
    setRotation(0);
    gem.reset();
    vgrid = nullptr;
}

// Shrinks the view, redraws it from the gem while it is small and grows it again, in T seconds
// after the delay. Without a time set T is 0. With `from`, the view reappears at that gem's cell
// and travels to its own.
void VGem::transform(const std::shared_ptr<Gem>& from, double delay) {
    if (!gem) return;
    const double T = TQ::timeSet ? TQ::timeSet->transitionSlow : 0;
    auto self = me();
    std::weak_ptr<VGem> weak = self;
    auto timeline = rt::Timeline::create(rt::AnimationVars().delay(delay));
    if (from) {
        // The pixels are taken now, so the callback uses the cell that `from` has at the time of
        // the call, even if that gem moves before the shrinking ends.
        const double fx = VGrid::toPixels(from->gridX), fy = VGrid::toPixels(from->gridY);
        timeline->append(rt::Tween::to(self, 0.3 * T, scaleTo(self, 0).ease(&rt::Ease::cubicIn)));
        timeline->appendCall([weak, fx, fy] {
            auto v = weak.lock();
            if (!v || !v->gem) return;
            v->type();
            v->lives();
            // type has just set the full scale, so the scale must go back to 0 after it, or the
            // gem would flash at full size before growing.
            v->setScale(0);
            v->setPosition(fx, fy);
            if (v->vgrid) v->vgrid->moveToFront(*v);
        });
        auto grow = scaleTo(self, _defaultScale);
        moveTo(grow, self, VGrid::toPixels(gem->gridX), VGrid::toPixels(gem->gridY));
        // The exact comparison picks out a view at rest. It dips to half size in 0.3 T, changes
        // its picture and springs back in 0.7 T.
        timeline->append(rt::Tween::to(self, 0.7 * T, grow.ease(&rt::Ease::cubicOut)));
    } else if (scaleX() == _defaultScale) {
        const double half = _defaultScale / 2;
        timeline->append(rt::Tween::to(self, 0.3 * T, scaleTo(self, half).ease(&rt::Ease::backIn)));
        timeline->appendCall([weak, half] {
            auto v = weak.lock();
            if (!v || !v->gem) return;
            v->type();
            v->lives();
            v->setScale(half);
        });
        timeline->append(rt::Tween::to(self, 0.7 * T, scaleTo(self, _defaultScale).ease(&rt::Ease::backOut)));
    } else {
        // The view was caught at another scale, for instance in a highlight pulse, so there is no
        // shrinking: it vanishes at once and grows for the whole of T.
        setScale(0);
        timeline->appendCall([weak] {
            auto v = weak.lock();
            if (!v || !v->gem) return;
            v->type();
            v->lives();
            v->setScale(0);
        });
        timeline->append(rt::Tween::to(self, T, scaleTo(self, _defaultScale).ease(&rt::Ease::backOut)));
    }
}

// Redraws the parts that depend on the gem. It ends by showing the view at its default scale, so
// callers in the middle of a scale animation must set their own scale afterwards.
void VGem::type() {
    if (!gem) return;
    _vtype->setScale(1);
    setAnimation();
    _vtype->setColor(0xFFFFFF);
    _vtype->setRotation(0);
    // The pivot is taken anew after setAnimation because the new texture may have another size;
    // the colour and rotation are reset to clear what dieBurn and update leave on the clip.
    centerPivot(*_vtype);
    _vtype->setScale(_defaultTypeScale);

    if (gem->type == GameVocabulary::GEM_TYPE_BUSH) {
        _vbushType->setTexture(gridTexture("gem_" + gem->bushType.value_or(std::string(GameVocabulary::GEM_TYPE_ANY))));
        _vbushType->setScale(1);
        _vbushType->readjustSize();
        centerPivot(*_vbushType);
        // The picture in the bush grows as lives run out: 3 lives give 0.2, 2 give 0.4, 1 gives
        // 0.6 and 0 gives the upper limit of 0.8.
        _vbushType->setScale(std::min(0.8, 0.2 * (4 - gem->lives)));
        _vbushType->setVisible(true);
    } else {
        _vbushType->setVisible(false);
    }

    _vpowerZone->setVisible(false);
    _vpowerCol->setVisible(false);
    _vpowerRow->setVisible(false);
    _vbubble->setVisible(false);

    if (gem->power) {
        showPower(gem->power);
        // Gems with a power go in front of the others, since their pictures may reach over
        // neighbouring cells; a gem without one goes to the back.
        if (vgrid) vgrid->moveToFront(*this);
    } else {
        _powered = false;
        if (vgrid) vgrid->moveToBack(*this);
    }

    _vwrapper->setVisible(gem->wrappers > 0);
    _vflame->setVisible(gem->flames > 0);
    _vbomb->setVisible(gem->ticks > 0);
    _vlives->setVisible(areLivesVisible());

    // A gem with gravity -1 rests in a bubble. Scale, alpha and position are all restored because
    // bubblePop ends with the bubble doubled, transparent and moved away.
    if (gem->gravity == -1) {
        _vbubble->setVisible(true);
        _vbubble->setScale(1);
        _vbubble->setAlpha(1);
        _vbubble->setPosition(0, 0);
    }
    setVisible(true);
    setScale(_defaultScale);
}

// Turns on one picture but hides none, so type hides all three first. No power, or a name that
// matches none, leaves _powered false.
void VGem::showPower(const std::optional<std::string>& power) {
    _powered = false;
    if (!power) return;
    if (*power == GameVocabulary::POWER_ROW)
        _vpowerRow->setVisible(true);
    else if (*power == GameVocabulary::POWER_COL)
        _vpowerCol->setVisible(true);
    else if (isZonePower(*power))
        _vpowerZone->setVisible(true);
    else
        return;
    _powered = true;
}

// _animated still tells about the previous type until the last line, which is how the still branch
// knows whether the clip has to leave the animation clock.
void VGem::setAnimation() {
    const std::string& t = gem->type;
    const auto picture = gridTexture("gem_" + t);
    if (!isAnimated(t)) {
        if (_animated)
            if (auto* display = rt::Display::current()) display->animationClock().remove(_vtype.get());
        // A still gem uses frame 0 alone; frames left from an animated type stay in the clip
        // unseen while it is stopped.
        _vtype->setFrameTexture(0, picture);
        _vtype->stop();
    } else {
        const std::vector<int> frames = getFrames(t);
        const double fps = getFps(t);
        const int start = getStartFrame(t);
        const int n = static_cast<int>(frames.size());
        while (_vtype->numFrames() > n && _vtype->numFrames() > 1) _vtype->removeFrameAt(_vtype->numFrames() - 1);
        // Existing frames are reused and missing ones added, after surplus ones were cut off. For
        // "fly" the list 0, 1, 2, 3 gives "gem_fly", "gem_fly_1", "gem_fly_2" and "gem_fly_3".
        for (int i = 0; i < n; ++i) {
            auto texture = frames[i] == 0 ? picture : gridTexture("gem_" + t + "_" + std::to_string(frames[i]));
            if (i < _vtype->numFrames())
                _vtype->setFrameTexture(i, texture);
            else
                _vtype->addFrame(texture);
        }
        if (auto* display = rt::Display::current()) display->animationClock().add(_vtype);
        _vtype->setFps(fps);
        _vtype->stop();
        _vtype->setCurrentFrame(start);
        _vtype->setLoop(true);
        _vtype->play();
    }
    _vtype->readjustSize();
    _animated = isAnimated(t);
}

bool VGem::isAnimated(const std::string& t) const { return t == "fly" || t == "worm" || t == "snail"; }

std::vector<int> VGem::getFrames(const std::string&) const { return ANIMATION_FRAMES; }

int VGem::getStartFrame(const std::string&) const { return 0; }

// At 24 frames a second the seven frames take about 0.29 seconds, at 12 about 0.58.
double VGem::getFps(const std::string& t) const { return t == "fly" ? 24 : 12; }

// A positive tick count shows the number whatever the lives are. Without ticks, 2 or more lives
// show it, a single life shows it just for soap and bush, and 0 lives hide it.
bool VGem::areLivesVisible() const {
    if (!gem) return false;
    const bool special = gem->type == GameVocabulary::GEM_TYPE_SOAP || gem->type == GameVocabulary::GEM_TYPE_BUSH;
    return gem->lives > 1 || (gem->lives > 0 && (special || gem->ticks > 0)) || (gem->lives <= 0 && gem->ticks > 0);
}

// The text is renewed here and not in type, which sets only the visibility; setup and transform
// therefore call both.
void VGem::lives() {
    if (!gem) return;
    const bool shown = areLivesVisible();
    _vlives->setVisible(shown);
    if (shown) _vlives->setText(std::to_string(gem->lives));
}

// Takes cells, not pixels, and jumps there without a tween.
void VGem::position(double x, double y) {
    setScale(_defaultScale);
    setPosition(VGrid::toPixels(x), VGrid::toPixels(y));
}

// Common start of the deaths that remove the gem: they scale from the default size, and the power
// pictures must not shrink or fly along with it.
void VGem::predie() {
    setScale(_defaultScale);
    _vpowerZone->setVisible(false);
    _vpowerCol->setVisible(false);
    _vpowerRow->setVisible(false);
}

void VGem::dieImmediate() {
    predie();
    setVisible(false);
}

// The view ends at scale 0 but stays visible as far as its flag goes; type restores the scale when
// the view is used again.
void VGem::die(double time, double delay) {
    predie();
    auto self = me();
    rt::Tween::to(self, time, scaleTo(self, 0).ease(&rt::Ease::backInOut).delay(delay));
}

// Waits for 0.7 of the time and shrinks in the last 0.3, in step with the shrinking in dieZone, so
// the centre vanishes together with the gems drawn to it.
void VGem::dieZoneCenter(double time) {
    predie();
    auto self = me();
    rt::Tween::to(self, 0.3 * time, scaleTo(self, 0).ease(&rt::Ease::backOut).delay(0.7 * time));
}

void VGem::dieZone(double xf, double yf, double time) {
    predie();
    auto self = me();
    // The angle points from the centre to the gem, so each gem stops on its own side of a ring 35
    // to 56 pixels wide around the centre. A gem 140 to the right with r 40 stops 40 to the right.
    // It moves for 0.6 of the time, pauses for 0.1 and shrinks for 0.3.
    const double a = std::atan2(y() - yf, x() - xf);
    const double r = lib::MathUtils::viewRandomNumber(35, 56);
    rt::TweenVars move;
    moveTo(move, self, xf + r * std::cos(a), yf + r * std::sin(a));
    rt::Tween::to(self, 0.6 * time, move.ease(&rt::Ease::cubicOut));
    rt::Tween::to(self, 0.3 * time, scaleTo(self, 0).ease(&rt::Ease::backOut).delay(0.7 * time));
}

void VGem::dieSwirl(double xf, double yf, double time, double delay) {
    predie();
    auto self = me();
    // A quarter turn off the direction to the target, which bends the path to one side. With the
    // target straight to the right, a is -PI / 2 and the gem passes 140 pixels above the target
    // before it drops in.
    const double a = std::atan2(yf - y(), xf - x()) - PI / 2;
    const double d = delay > 0 ? lib::MathUtils::viewRandomNumber(0, delay) : 0;
    // The random wait is taken off the flight, so gems that start at different moments all arrive
    // at `time`. The delay must stay below the time to keep t positive.
    const double t = time - d;
    rt::Tween::to(self, 0.3 * t, scaleTo(self, 1.6).delay(d));
    rt::Tween::to(self, t,
                  rt::TweenVars()
                      .through(prop(self, "x"), {xf + 140 * std::cos(a)}, xf)
                      .through(prop(self, "y"), {yf + 140 * std::sin(a)}, yf)
                      .ease(&rt::Ease::cubicOut)
                      .delay(d));
    // The scale steps follow one another: up to 1.6 until 0.3 t, held until 0.5 t, down to 1 until
    // 0.8 t and to 0 at t.
    rt::Tween::to(self, 0.3 * t, scaleTo(self, 1).delay(d + 0.5 * t));
    rt::Tween::to(self, 0.2 * t, scaleTo(self, 0).delay(d + 0.8 * t));
}

void VGem::dieBomb(double xf, double yf, double time, const std::optional<std::string>&) { dieSwirl(xf, yf, time); }

// Throws the gem in an arc into the sieve, spinning by up to two turns. It goes to the front first
// so that it flies over the other gems.
void VGem::dieSieve(double xf, double yf, double time) {
    predie();
    if (vgrid) vgrid->moveToFront(*this);
    auto self = me();
    const double h = lib::MathUtils::viewRandomNumber(50, 150);
    const double s = lib::MathUtils::viewRandomNumber(-50, 50);
    const double d = lib::MathUtils::viewRandomNumber(0, 0.2);
    const double rho = lib::MathUtils::viewRandomNumber(0, 4 * PI);
    // The top of the arc lies at least h above the gem and 100 + h above the target. With h 100
    // and yf 500, a gem at y 300 rises to 200, while one at y 600 rises to 300.
    const double apexX = x() + (xf - x()) / 2 + s, apexY = std::min(yf - 100 - h, y() - h);
    // As in dieSwirl the wait shortens the flight and the arrival stays at `time`, which has to be
    // longer than the largest wait of 0.2.
    const double span = time - d;
    rt::Tween::to(self, span,
                  rt::TweenVars()
                      .through(prop(self, "x"), {apexX}, xf)
                      .through(prop(self, "y"), {apexY}, yf)
                      .prop(prop(self, "rotation"), rho)
                      .ease(&rt::Ease::cubicIn)
                      .delay(d));
    rt::Tween::to(self, 0.3 * span, scaleTo(self, 1.3).delay(d));
    rt::Tween::to(self, 0.2 * span, scaleTo(self, 0).delay(d + 0.8 * span));
}

// Knocks the picture away from the blast and lets it spring back. It moves the clip inside the
// view, so the view keeps its cell; the tint stays black at the end until type or clearup whitens
// it.
void VGem::dieBurn(double angle, double distance, double time, double delay) {
    double m = 0, wait = delay;
    if (distance > 0) {
        // Nearer gems are knocked further and sooner. Distance 1 gives 120 to 156 pixels and a
        // wait of about 0.012 of the time, distance 6 gives 20 to 26 pixels and about 0.44. From 7
        // on there is no push, and at 0 neither push nor extra wait.
        m = lib::MathUtils::viewRandomNumber(1, 1.3) * std::max(0.0, (7 - distance) * 20);
        wait += std::pow(0.11 * distance, 2) * time;
    }
    auto type = _vtype;
    rt::TweenVars knock;
    moveTo(knock, type, m * std::cos(angle), m * std::sin(angle));
    knock.prop(prop(type, "scaleX"), 0.8 * _defaultTypeScale)
        .prop(prop(type, "scaleY"), 0.8 * _defaultTypeScale)
        .prop(greyProperty(type), 0)
        .ease(&rt::Ease::cubicIn)
        .delay(wait);
    rt::Tween::to(type, 0.3 * time, knock);
    rt::TweenVars back = scaleTo(type, _defaultTypeScale);
    moveTo(back, type, 0, 0);
    // Starts as the knock ends, at wait + 0.3 time, so the two tweens do not pull at the same
    // properties together.
    rt::Tween::to(type, 0.7 * time, back.ease(&rt::Ease::backOut).delay(wait + 0.3 * time));
}

void VGem::shake(double time) {
    std::weak_ptr<rt::MovieClip> weak = _vtype;
    // The property carries no value: the tween runs it from 0 to 1 just to be called on its
    // updates, and each call puts the clip at a new random offset. The completion call brings it
    // back to the centre.
    rt::TweenProperty jitter{"shake", [] { return 0.0; },
                             [weak](double) {
                                 if (auto t = weak.lock())
                                     t->setPosition(lib::MathUtils::viewRandomInt(-5, 5), lib::MathUtils::viewRandomInt(-5, 5));
                             }};
    rt::Tween::to(_vtype, time, rt::TweenVars().prop(jitter, 1).onComplete([weak] {
        if (auto t = weak.lock()) t->setPosition(0, 0);
    }));
}

// Moves the view between two cells, jumping to the first at once even when there is a delay. Only
// the clip is touched by shake, so both can run together.
void VGem::slide(double xi, double yi, double xf, double yf, double time, double delay, bool teleports) {
    auto self = me();
    setPosition(VGrid::toPixels(xi), VGrid::toPixels(yi));
    const double tx = VGrid::toPixels(xf), ty = VGrid::toPixels(yf);
    // Left for endFall, which may be called before the last frame of this slide has been drawn.
    _slideToY = ty;
    _slideEndsAt = rt::TweenManager::current()->now() + delay + time;
    // A diagonal step is about 1.41 cells long and still slides; from two cells on the gem
    // teleports.
    if (teleports && std::hypot(xf - xi, yf - yi) > 1.5) {
        auto timeline = rt::Timeline::create(rt::AnimationVars().delay(delay));
        // The gem sinks half a cell while shrinking to 0.3 of its size, jumps to half a cell above
        // the target and sinks into it while growing, as if passing through a pipe. Both halves
        // together take `time`.
        rt::TweenVars out = scaleTo(self, 0.3 * _defaultScale);
        out.prop(prop(self, "y"), y() + HALF_CELL).ease(&rt::Ease::linear);
        timeline->append(rt::Tween::to(self, 0.5 * time, out));
        std::weak_ptr<VGem> weak = self;
        timeline->appendCall([weak, tx, ty] {
            if (auto v = weak.lock()) v->setPosition(tx, ty - HALF_CELL);
        });
        rt::TweenVars in = scaleTo(self, _defaultScale);
        in.prop(prop(self, "y"), ty).ease(&rt::Ease::linear);
        timeline->append(rt::Tween::to(self, 0.5 * time, in));
        return;
    }
    // Just a vertical slide sets the direction of the coming bounce; a diagonal one keeps the
    // direction set before.
    if (xi == xf) {
        if (yf > yi)
            _falling = FALLING_DOWN;
        else if (yf < yi)
            _falling = FALLING_UP;
    }
    rt::TweenVars move;
    moveTo(move, self, tx, ty);
    rt::Tween::to(self, time, move.ease(&rt::Ease::linear).delay(delay));
}

void VGem::endFall(double time) {
    // The bounce goes against the fall: 2 pixels down after rising, otherwise 2 pixels up. The
    // direction is read before it is cleared in the next step.
    const double offset = _falling == FALLING_UP ? 2 : -2;
    _falling = 0;
    if (_endFallTween) _endFallTween->kill();
    auto self = me();
    // The model's steps run on the loop's timers, between frames: a slide that the bounce takes
    // over may be a frame short of its end, so the bounce rests where the slide was going.
    const bool sliding = rt::TweenManager::current()->now() < _slideEndsAt;
    const double y0 = sliding ? _slideToY : y();
    _endFallTween = rt::Timeline::create();
    _endFallTween->append(
        rt::Tween::to(self, 0.6 * time, rt::TweenVars().prop(prop(self, "y"), y0 + offset).ease(&rt::Ease::cubicIn)));
    _endFallTween->append(
        rt::Tween::to(self, 0.4 * time, rt::TweenVars().prop(prop(self, "y"), y0).ease(&rt::Ease::cubicOut)));
}

void VGem::checkFall() {
    if (_endFallTween) _endFallTween->kill();
    _endFallTween.reset();
    if (!gem) return;
    const double cx = VGrid::toPixels(gem->gridX), cy = VGrid::toPixels(gem->gridY);
    // Puts a view that strayed from its gem's cell back on it. Up to 5 pixels are tolerated, so
    // the 2 pixels of a bounce cause no jump.
    if (std::hypot(x() - cx, y() - cy) > 5) setPosition(cx, cy);
}

// Unlike slide, it starts from wherever the view is now and leaves the bounce's target and
// direction alone.
void VGem::slideTo(double xf, double yf, double time) {
    setScale(_defaultScale);
    auto self = me();
    rt::TweenVars move;
    moveTo(move, self, VGrid::toPixels(xf), VGrid::toPixels(yf));
    rt::Tween::to(self, time, move.ease(&rt::Ease::cubicInOut));
}

void VGem::bubbleMove(double time, double delay) {
    if (!gem) return;
    // The bubble may start over a neighbouring cell, so the view has to lie in front of that
    // neighbour.
    if (vgrid) vgrid->moveToFront(*this);
    auto bubble = _vbubble;
    bubble->setVisible(true);
    bubble->setAlpha(1);
    const auto from = gem->bubbleFrom.lock();
    double sx = 0, sy = 0;
    // The bubble is a child of this view, so its start is relative to the gem at 70 pixels a cell:
    // from cell (3, 5) to a gem at (4, 5) it starts at (-70, 0) and ends at (0, 0).
    if (from) sx = 70.0 * (from->gridX - gem->gridX), sy = 70.0 * (from->gridY - gem->gridY);
    auto timeline = rt::Timeline::create(rt::AnimationVars().delay(delay > 0 ? lib::MathUtils::viewRandomNumber(0, delay) : 0));
    // Out of soap the bubble grows from nothing, scattered by up to half a cell. From another gem
    // it starts at full size with a squeeze, which fills the first quarter of the time; the other
    // cases skip it and finish after 0.75 of the time.
    if (from && from->type == GameVocabulary::GEM_TYPE_SOAP) {
        bubble->setScale(0);
        sx += lib::MathUtils::viewRandomInt(-35, 35);
        sy += lib::MathUtils::viewRandomInt(-35, 35);
    } else if (from) {
        bubble->setScale(1);
        timeline->append(rt::Tween::to(bubble, 0.25 * time, scaleTo(bubble, 0.7, 0.8).ease(&rt::Ease::backIn)));
    } else {
        bubble->setScale(0);
    }
    bubble->setPosition(sx, sy);
    rt::TweenVars swell = scaleTo(bubble, 1.2, 1.3);
    moveTo(swell, bubble, 0, 0);
    timeline->append(rt::Tween::to(bubble, 0.5 * time, swell.ease(&rt::Ease::cubicInOut)));
    timeline->append(rt::Tween::to(bubble, 0.25 * time, scaleTo(bubble, 1).ease(&rt::Ease::backOut)));
}

void VGem::bubblePop(double time, double delay) {
    auto bubble = _vbubble;
    auto timeline = rt::Timeline::create(rt::AnimationVars().delay(delay > 0 ? lib::MathUtils::viewRandomNumber(0, delay) : 0));
    // The parts overlap: a squeeze until 0.25 of the time, then a rise that swerves left and right
    // up to two cells above, and from 0.5 a swelling to double size that fades out. All end at
    // `time`.
    timeline->insert(rt::Tween::to(bubble, 0.25 * time, scaleTo(bubble, 0.7, 0.8).ease(&rt::Ease::backIn)), 0);
    timeline->insert(rt::Tween::to(bubble, 0.75 * time,
                                   rt::TweenVars()
                                       .through(prop(bubble, "x"), {-17.5}, 17.5)
                                       .through(prop(bubble, "y"), {-70}, -140)
                                       .ease(&rt::Ease::backOut)),
                     0.25 * time);
    timeline->insert(
        rt::Tween::to(bubble, 0.5 * time, scaleTo(bubble, 2).prop(prop(bubble, "alpha"), 0).ease(&rt::Ease::cubicOut)),
        0.5 * time);
}

void VGem::bubbleHide() { _vbubble->setVisible(false); }

void VGem::highlight() {
    _highlighted = gem && gem->highlighted;
    // A zero angle starts the pulse at the default scale. Setting the scale below also ends a
    // pulse that was cut off at another size.
    _highlightAngle = 0;
    setScale(_defaultScale);
}

void VGem::update(double elapsed) {
    if (_highlighted) {
        // One pulse takes 4/3 seconds and swings the scale between 0.8 and 1.2 of the default:
        // after 1/3 second the angle is PI / 2 and the factor 1.2.
        _highlightAngle += 1.5 * PI * elapsed;
        setScale(_defaultScale * (1 + 0.2 * std::sin(_highlightAngle)));
    }
    // A full turn takes 4 seconds. Only the clip turns, so the lives number stays upright.
    if (gem && gem->type == GameVocabulary::GEM_TYPE_BOMB) _vtype->setRotation(_vtype->rotation() + PI / 2 * elapsed);
}

}  // namespace tesselgrove
