// The interface pass of the renderer: canvases in sorting order, each depth-first in sibling
// order, over the world-space labels and bubbles projected from the main camera.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace engine {

// Positions arrive in pixels from the bottom-left corner. Dividing by `uScreen` gives 0 to 1,
// which is stretched to clip space: on a screen 1280 wide, x = 320 becomes -0.5. No y flip is
// needed, since both systems point up. The text has no version line because `ShaderProgram::Build`
// prepends it. `extern` gives the constant external linkage, which a const at namespace scope
// lacks by default.
extern const char* const kUiVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A negative u marks a solid shape, which takes full coverage. Otherwise the atlas's red channel
// is the glyph's coverage and scales the alpha. That is how shapes and letters share one draw call
// without a change of program or texture.
extern const char* const kUiFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    float coverage = vUv.x < 0.0 ? 1.0 : texture(uAtlas, vUv).r;
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

namespace {

// World-space labels: a font size unit is this many world units, seen at the label's distance.
constexpr float kWorldFontUnit = 0.016f;
// Text seen in the world is never smaller than this many pixels on a 720-pixel screen.
constexpr float kMinWorldTextPixels = 18;
// Texts in a bubble are written in this ink, not in their own colour.
constexpr Color kBubbleInk{0.16f, 0.17f, 0.24f, 1};

// Pixels per interface pixel of a 720p screen: the screen's shorter side, or its density where
// that asks for more (a small, dense phone screen held at arm's length).
float InterfaceScale(int width, int height, float dpi) {
    // At 1920 x 1080 and 320 dpi the sides ask for 1.5 and the density for 1, so the scale is 1.5.
    // At 1280 x 720 and 640 dpi the density wins with 2.
    return std::max(float(std::min(width, height)) / 720.0f, dpi / 320.0f);
}

// Turns graphics into triangles at the end of the batch. It borrows the renderer's batch, font and
// sprite tables by reference, so it must not outlive them, and it makes no GL calls itself.
// Whatever is appended later covers what came before, so the order of calls in its methods is the
// order of layers.
struct Painter {
    UiBatch& batch;
    const Font& font;
    const std::unordered_map<std::string, Color>& sprites;
    const std::unordered_map<std::string, std::uint32_t>& icons;

    // A sprite without an entry shows the image's own colour alone.
    Color SpriteColor(const Image& image) const {
        auto it = sprites.find(image.Sprite());
        return it == sprites.end() ? image.GetColor() : it->second * image.GetColor();
    }
    // Zero stands for "no icon" and is tested as false by the callers, so code point 0 cannot
    // serve as an icon.
    std::uint32_t IconOf(const Image& image) const {
        auto it = icons.find(image.Sprite());
        return it == icons.end() ? 0 : it->second;
    }

    // A dark outline keeps light text readable on the light floor; dark text stands on its own.
    void OutlinedText(std::string_view text, const Rect& rect, float pixels, TextAlignment alignment, Color c) {
        // Brightness decides, weighted by channel: pure red gives 0.30 and gets no outline, yellow
        // gives 0.89 and gets one.
        if (0.3f * c.r + 0.59f * c.g + 0.11f * c.b < 0.45f) {
            batch.Text(font, text, rect, pixels, alignment, c);
            return;
        }
        // The outline is a twentieth of the text height but at least one pixel: 40-pixel text gets
        // 2, anything up to 20 pixels gets 1.
        const float d = std::max(1.0f, pixels * 0.05f);
        // The alpha follows the text's, so a fading label fades together with its outline.
        const Color dark{0.08f, 0.08f, 0.14f, 0.75f * c.a};
        // Four shifted copies make the outline, and the fifth, down and to the right, adds a
        // slight shadow. They must come before the light text, which covers their middle.
        for (const Vector2 o : {Vector2{-d, 0}, Vector2{d, 0}, Vector2{0, -d}, Vector2{0, d}, Vector2{d, -d * 1.5f}})
            batch.Text(font, text, {rect.x + o.x, rect.y + o.y, rect.width, rect.height}, pixels, alignment, dark);
        batch.Text(font, text, rect, pixels, alignment, c);
    }

    // An icon sprite as its glyph; a rounded square of its colour when the font lacks it.
    void IconOrShape(const engine::Image& image, const Rect& rect, Color c) {
        const float side = std::min(rect.width, rect.height);
        const Rect square{rect.Center().x - side * 0.5f, rect.Center().y - side * 0.5f, side, side};
        // `Icon` adds no vertices when it returns false, so the fallback square never lies over
        // half a glyph.
        if (const std::uint32_t icon = IconOf(image); icon && batch.Icon(font, icon, square, c)) return;
        batch.RoundedQuad({square.x + side * 0.1f, square.y + side * 0.1f, side * 0.8f, side * 0.8f}, side * 0.18f, c);
    }

    // Picks the shape for one image; an icon wins over a radial fill, and that over a plain or
    // partly filled rectangle. `rect` is already in pixels, so `scale` only converts the corner
    // radius.
    void Image(const engine::Image& image, const Rect& rect, float scale = 1) {
        Color c = SpriteColor(image);
        // A button or switch that cannot be pressed now reads as greyed out.
        if (const Selectable* s = image.GetGameObject().GetComponent<Selectable>(); s && !s->Interactable()) {
            // Keeps a trace of the original brightness: red and green land between 0.55 and 0.80,
            // blue slightly higher, for colours from 0 to 1. This comes before the shape is
            // chosen, so icons turn grey as well.
            const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
            c = Color{0.55f + 0.25f * grey, 0.55f + 0.25f * grey, 0.58f + 0.25f * grey, c.a};
        }
        // From here the fill amount and corner radius play no part: an icon is drawn whole.
        if (IconOf(image)) return IconOrShape(image, rect, c);
        if (image.Type() == ImageType::Filled && image.GetFillMethod() == FillMethod::Radial360) {
            // Degrees clockwise from the top, the way `Pie` reads them. The mask keeps the index
            // inside the four entries.
            static const float startOf[] = {180, 90, 0, 270};  // bottom, right, top, left
            batch.Pie(rect, image.FillAmount(), startOf[image.GetFillOrigin() & 3], image.FillClockwise(), c);
            return;
        }
        // The corners are rounded on the filled part, not on the full rectangle, and an empty fill
        // draws nothing.
        const Rect shown = image.FilledRect(rect);
        if (shown.width <= 0 || shown.height <= 0) return;
        if (image.CornerRadius() > 0)
            batch.RoundedQuad(shown, image.CornerRadius() * scale, c);
        else
            batch.Quad(shown, c);
    }

    // Draws an object before its children, so children cover their parent and later siblings cover
    // earlier ones. An inactive object ends its whole branch, while one without a `UiRect` draws
    // nothing itself but still passes the walk on.
    void CanvasTree(GameObject& o) {
        if (!o.ActiveInHierarchy()) return;
        if (const UiRect* rect = o.GetComponent<UiRect>()) {
            const Rect screen = rect->ScreenRect();
            if (const engine::Image* image = o.GetComponent<engine::Image>(); image && image->IsEnabled()) Image(*image, screen, rect->ScaleFactor());
            if (const Text* text = o.GetComponent<Text>(); text && text->IsEnabled() && !text->GetText().empty()) {
                const float px = text->FontSize() * rect->ScaleFactor();
                if (const Color back = text->Backdrop(); back.a > 0) {
                    // The backdrop is measured round the text itself, not round the object's
                    // rectangle, so a short text in a wide box gets a short pill. It must use the
                    // same size and alignment as the drawing call below, or the two drift apart.
                    const Rect ink = UiBatch::TextBounds(font, text->GetText(), screen, px, text->Alignment());
                    const float padX = px * 0.55f, padY = px * 0.22f;
                    const Rect pill = Rect::MinMax(ink.XMin() - padX, ink.YMin() - padY, ink.XMax() + padX, ink.YMax() + padY);
                    // One line gets fully round ends. The cap of 0.9 text heights stops a block of
                    // several lines from getting huge ones: at 20 pixels a pill 60 high has a
                    // radius of 18, not 30.
                    batch.RoundedQuad(pill, std::min(pill.height * 0.5f, px * 0.9f), back);
                }
                OutlinedText(text->GetText(), screen, px, text->Alignment(), text->GetColor());
            }
            if (const Joystick* stick = o.GetComponent<Joystick>(); stick && stick->IsEnabled() && stick->IsHeld()) {
                // Only the radius goes through the scale factor; the centre and handle positions
                // are used as they come. The base is laid first, then the dot marking the centre,
                // then the handle over both.
                const float radius = stick->MaxRadius() * rect->ScaleFactor();
                batch.Disc(stick->Center(), radius, {1, 1, 1, 0.22f}, 48);
                batch.Disc(stick->Center(), radius * 0.2f, {1, 1, 1, 0.25f}, 24);
                batch.Disc(stick->HandlePosition(), radius * 0.45f, {1, 1, 1, 0.7f}, 40);
            }
        }
        for (Transform* child : o.GetTransform().Children()) CanvasTree(child->GetGameObject());
    }

    // The enabled graphics under a container image, depth-first in sibling order.
    static void Contents(const GameObject& o, std::vector<const Graphic*>& out) {
        for (const Transform* child : o.GetTransform().Children()) {
            const GameObject& c = child->GetGameObject();
            // The object's own flag is enough, because containers reach this walk only when active
            // in the hierarchy, and an inactive child cuts off everything below it. A disabled
            // graphic is left out, but its children are still visited.
            if (!c.ActiveSelf()) continue;
            if (const auto* image = c.GetComponent<engine::Image>(); image && image->IsEnabled()) out.push_back(image);
            if (const auto* text = c.GetComponent<Text>(); text && text->IsEnabled() && !text->GetText().empty()) out.push_back(text);
            Contents(c, out);
        }
    }

    // A speech bubble over `at`: its icons and texts in a row on a white rounded card with a tail.
    Rect Bubble(const engine::Image& bubble, Vector2 at, float textPx) {
        std::vector<const Graphic*> items;
        Contents(bubble.GetGameObject(), items);
        // With 20-pixel text an icon is 32 wide, the gap 6 and the padding 9.
        const float iconPx = textPx * 1.6f, gap = textPx * 0.3f, pad = textPx * 0.45f;
        float width = 0;
        for (const Graphic* g : items) {
            const auto* text = dynamic_cast<const Text*>(g);
            // Each item brings a gap with it, and the one after the last is taken off below. An
            // icon and a text 30 wide give 32 + 6 + 30 = 68, and 86 with padding. The drawing loop
            // must advance by these same widths, or the row leaves the card.
            width += (text ? font.LineWidth(text->GetText(), textPx) : iconPx) + gap;
        }
        // With no items the width would be minus one gap; the maximum keeps room for one icon
        // instead.
        width = std::max(iconPx, width - gap) + 2 * pad;
        const float height = iconPx + pad;
        const Rect card{at.x - width * 0.5f, at.y - height * 0.5f, width, height};
        const Color back = SpriteColor(bubble);
        // Layers from the back: a shadow shifted down a little, the tail, then the card, which
        // hides the upper part of the tail.
        batch.RoundedQuad({card.x, card.y - textPx * 0.12f, card.width, card.height}, height * 0.5f, {0, 0, 0.05f, 0.25f * back.a});
        const float tail = textPx * 0.45f;
        batch.Disc({at.x, card.y - tail * 0.2f}, tail * 0.7f, back, 12);
        batch.RoundedQuad(card, height * 0.5f, back);
        float pen = card.x + pad;
        for (const Graphic* g : items) {
            if (const auto* text = dynamic_cast<const Text*>(g)) {
                const float w = font.LineWidth(text->GetText(), textPx);
                batch.Text(font, text->GetText(), {pen, card.y, w + 2, card.height}, textPx, TextAlignment::MiddleLeft, kBubbleInk);
                pen += w + gap;
            } else {
                const auto& image = static_cast<const engine::Image&>(*g);
                IconOrShape(image, {pen, card.Center().y - iconPx * 0.5f, iconPx, iconPx}, SpriteColor(image));
                pen += iconPx + gap;
            }
        }
        // Only the card counts as covered area for the caller's overlap test; the tail and shadow
        // are left out.
        return card;
    }

    // A badge over `at`: the icon in a white disc, the ring round it filling with the image's fill
    // amount, and the texts below on a dark pill.
    Rect Badge(const engine::Image& ring, Vector2 at, float textPx) {
        std::vector<const Graphic*> items;
        Contents(ring.GetGameObject(), items);
        // With 20-pixel text the disc has a radius of 34 and the ring reaches 42.
        const float radius = textPx * 1.7f, width = textPx * 0.4f;
        const Color fill = SpriteColor(ring);
        batch.Disc({at.x, at.y - textPx * 0.15f}, radius + width, {0, 0, 0.05f, 0.25f}, 40);
        batch.Disc(at, radius, {1, 1, 1, 0.95f}, 40);
        // A dark track goes down first, so the part not yet filled stays visible under the
        // coloured arc.
        batch.Ring(at, radius + width, radius, {0.2f, 0.22f, 0.3f, 0.55f});
        batch.Ring(at, radius + width, radius, fill, ring.FillAmount());
        Rect bounds{at.x - radius - width, at.y - radius - width, 2 * (radius + width), 2 * (radius + width)};
        // Top edge of the next text pill. It moves down after each one, so several texts stack
        // below the ring.
        float below = at.y - radius - width - textPx * 0.2f;
        for (const Graphic* g : items) {
            if (const auto* text = dynamic_cast<const Text*>(g)) {
                const float w = font.LineWidth(text->GetText(), textPx) + textPx;
                const Rect pill{at.x - w * 0.5f, below - textPx * 1.3f, w, textPx * 1.3f};
                batch.RoundedQuad(pill, pill.height * 0.5f, {0.12f, 0.14f, 0.22f, 0.85f});
                batch.Text(font, text->GetText(), pill, textPx, TextAlignment::MiddleCenter, text->GetColor());
                // The bounds grow with each pill, so a badge whose text alone touches the
                // interface is taken out too.
                bounds = Rect::MinMax(std::min(bounds.XMin(), pill.XMin()), pill.YMin(), std::max(bounds.XMax(), pill.XMax()), bounds.YMax());
                below = pill.YMin() - textPx * 0.15f;
            } else {
                const auto& image = static_cast<const engine::Image&>(*g);
                // The square's half diagonal is about 0.92 of the radius, so even its corners stay
                // inside the disc. Several icons would all land here, the last on top.
                const float side = radius * 1.3f;
                IconOrShape(image, {at.x - side * 0.5f, at.y - side * 0.5f, side, side}, SpriteColor(image));
            }
        }
        return bounds;
    }
};

// Counts the ancestors, 0 for a root. The label sort uses it to put a parent before its children.
int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.Parent(); p; p = p->Parent()) ++d;
    return d;
}

// The sprite name alone makes an image a container, and it must match exactly.
bool IsContainer(const Graphic& g) {
    const auto* image = dynamic_cast<const Image*>(&g);
    return image && (image->Sprite() == "bubble" || image->Sprite() == "ring");
}

// Drawn by a container above it.
bool InContainer(const Graphic& g) {
    // Every ancestor is checked, not just the parent. A disabled container does not count: it
    // draws nothing, so the graphics under it are placed as labels of their own.
    for (const Transform* p = g.GetTransform().Parent(); p; p = p->Parent())
        if (const Image* image = p->GetGameObject().GetComponent<Image>(); image && image->IsEnabled() && IsContainer(*image)) return true;
    return false;
}

// Strict comparisons: rectangles that merely share an edge do not overlap.
bool Overlaps(const Rect& a, const Rect& b) { return a.XMin() < b.XMax() && b.XMin() < a.XMax() && a.YMin() < b.YMax() && b.YMin() < a.YMax(); }

// The screen rects of the interface elements that take presses (panels, buttons, the balance).
void Blockers(GameObject& o, std::vector<Rect>& out) {
    // Nearly transparent images are passed over, so an invisible area that catches presses does
    // not hide the labels behind it. The test looks at the image's own alpha, not the sprite
    // table's.
    if (!o.ActiveInHierarchy()) return;
    if (const UiRect* rect = o.GetComponent<UiRect>())
        if (const Image* image = o.GetComponent<Image>(); image && image->IsEnabled() && image->RaycastTarget() && image->GetColor().a > 0.05f)
            out.push_back(rect->ScreenRect());
    for (Transform* child : o.GetTransform().Children()) Blockers(child->GetGameObject(), out);
}

}  // namespace

// Collects the whole interface in one batch on the CPU, then uploads and draws it in a single
// call. With no depth test, the order of building is the order on the screen: world labels from
// far to near, the overlay hook's shapes, then the canvases. Without a current camera only the
// canvases are drawn.
void Renderer::DrawInterface(Scene& scene, int width, int height) {
    batch_.Clear();
    Painter painter{batch_, font_, sprites_, spriteIcons_};

    std::vector<Canvas*> canvases;
    scene.FindObjectsOfType<Canvas>(canvases);
    // Stable, so canvases of equal sorting order keep the order they were found in.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });

    // World-space graphics: those outside every canvas, placed where their object projects.
    if (Camera* camera = Camera::Current(scene)) {
        std::vector<Rect> blockers;
        for (Canvas* c : canvases)
            if (c->IsActiveAndEnabled()) Blockers(c->GetGameObject(), blockers);
        const float scale = InterfaceScale(width, height, scene.Service<Screen>().Dpi());
        const float minText = kMinWorldTextPixels * scale;
        struct Placed {
            const Graphic* graphic;
            Vector2 at;
            float pixelsPerUnit;
            float z;
            int depth;
        };
        std::vector<Graphic*> graphics;
        scene.FindObjectsOfType<Graphic>(graphics);
        std::vector<Placed> placed;
        // Half the height seen at distance 1 in a perspective view.
        const float tanHalf = std::tan(camera->FieldOfView() * Mathf::Deg2Rad * 0.5f);
        for (const Graphic* g : graphics) {
            // Graphics under a canvas are drawn by `CanvasTree`, and those under a container by
            // `Bubble` or `Badge`; placing them here would draw them twice.
            if (!g->IsActiveAndEnabled() || g->GetGameObject().GetComponentInParent<Canvas>() || InContainer(*g)) continue;
            if (const auto* text = dynamic_cast<const Text*>(g); text && text->GetText().empty()) continue;
            const Vector3 s = camera->WorldToScreenPoint(g->GetTransform().Position());
            // Drops points behind the camera or up to its near plane before the next line divides
            // by the distance.
            if (s.z <= camera->NearClipPlane()) continue;
            // Pixels per world unit at the label's distance. With a 60 degree view on 720 pixels,
            // distance 10 shows about 11.5 units, so about 62 pixels each. In an orthographic view
            // distance does not matter: size 5 gives 72.
            const float ppu = camera->Orthographic() ? float(height) / (2 * camera->OrthographicSize()) : float(height) / (2 * s.z * tanHalf);
            placed.push_back({g, {s.x, s.y}, ppu * std::fabs(g->GetTransform().LossyScale().y), s.z, Depth(g->GetTransform())});
        }
        // Far first, so nearer labels cover farther ones; a parent before what sits on it.
        std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
            // Distances are compared in half-unit steps, so an icon and its backing at 10.1 and
            // 10.4 tie at 20 and the hierarchy decides. Whole steps, unlike a tolerance between
            // two values, keep the ordering consistent for the sort.
            const int za = int(a.z * 2), zb = int(b.z * 2);
            return za != zb ? za > zb : a.depth < b.depth;
        });
        // Each label is built into the batch, then taken back out if it lands on the interface.
        for (const Placed& p : placed) {
            const std::size_t mark = batch_.Vertices().size();
            Rect drawn;
            if (const auto* text = dynamic_cast<const Text*>(p.graphic)) {
                // A font size of 40 is 0.64 world units, so about 40 pixels at 62 pixels per unit.
                // Size 10 would give about 10 and is raised to the minimum.
                const float pixels = std::max(minText, text->FontSize() * kWorldFontUnit * p.pixelsPerUnit);
                const float w = font_.LineWidth(text->GetText(), pixels) + 4;
                drawn = {p.at.x - w * 0.5f, p.at.y - pixels * 0.5f, w, pixels};
                painter.OutlinedText(text->GetText(), drawn, pixels, TextAlignment::MiddleCenter, text->GetColor());
            } else {
                const auto& image = static_cast<const Image&>(*p.graphic);
                if (image.Sprite() == "bubble") {
                    // Containers take the minimum text size whatever their distance, so they do
                    // not shrink as the camera moves away.
                    drawn = painter.Bubble(image, p.at, minText);
                } else if (image.Sprite() == "ring") {
                    drawn = painter.Badge(image, p.at, minText);
                } else {
                    // 0.42 world units wide, but no smaller than an icon in a bubble.
                    const float side = std::max(minText * 1.6f, 0.42f * p.pixelsPerUnit);
                    drawn = {p.at.x - side * 0.5f, p.at.y - side * 0.5f, side, side};
                    painter.Image(image, drawn);
                }
            }
            // The label is the last thing in the batch, so cutting back to `mark` removes it and
            // nothing else.
            if (std::any_of(blockers.begin(), blockers.end(), [&](const Rect& b) { return Overlaps(b, drawn); })) batch_.Truncate(mark);
        }
        if (overlay_) overlay_(batch_, *camera, width, height);
    }

    for (Canvas* c : canvases)
        if (c->IsActiveAndEnabled()) painter.CanvasTree(c->GetGameObject());

    // Set before the early return, so an empty frame reports zero.
    stats_.uiVertices = int(batch_.Vertices().size());
    if (batch_.Vertices().empty()) return;
    // Depth must not decide here, only the order of the vertices. Culling is off because the
    // shapes wind both ways: quads run counter-clockwise, rings clockwise.
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Uniforms are set on the program in use, so this must come before them.
    ui_.Use();
    gl::Uniform2f(ui_.Uniform("uScreen"), float(width), float(height));
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, fontTexture_);
    gl::Uniform1i(ui_.Uniform("uAtlas"), 0);
    gl::BindVertexArray(uiVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // The buffer is given new storage each frame, so it follows the size of the batch.
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch_.Vertices().size() * sizeof(UiVertex)), batch_.Vertices().data(), GL_STREAM_DRAW);
    gl::DrawArrays(GL_TRIANGLES, 0, GLsizei(batch_.Vertices().size()));
    gl::BindVertexArray(0);
}

}  // namespace engine
