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
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace engine {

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
constexpr float kMinWorldTextPixels = 11;

struct Painter {
    UiBatch& batch;
    const Font& font;
    const std::unordered_map<std::string, Color>& sprites;

    Color SpriteColor(const Image& image) const {
        auto it = sprites.find(image.Sprite());
        return it == sprites.end() ? image.GetColor() : it->second * image.GetColor();
    }

    // A dark outline keeps light text readable on the light floor; dark text stands on its own.
    void OutlinedText(std::string_view text, const Rect& rect, float pixels, TextAlignment alignment, Color c) {
        if (0.3f * c.r + 0.59f * c.g + 0.11f * c.b < 0.45f) {
            batch.Text(font, text, rect, pixels, alignment, c);
            return;
        }
        const float d = std::max(1.0f, pixels * 0.05f);
        const Color dark{0.08f, 0.08f, 0.14f, 0.75f * c.a};
        for (const Vector2 o : {Vector2{-d, 0}, Vector2{d, 0}, Vector2{0, -d}, Vector2{0, d}, Vector2{d, -d * 1.5f}})
            batch.Text(font, text, {rect.x + o.x, rect.y + o.y, rect.width, rect.height}, pixels, alignment, dark);
        batch.Text(font, text, rect, pixels, alignment, c);
    }

    void Image(const engine::Image& image, const Rect& rect, float scale = 1) {
        Color c = SpriteColor(image);
        // A button or switch that cannot be pressed now reads as greyed out.
        if (const Selectable* s = image.GetGameObject().GetComponent<Selectable>(); s && !s->Interactable()) {
            const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
            c = Color{0.55f + 0.25f * grey, 0.55f + 0.25f * grey, 0.58f + 0.25f * grey, c.a};
        }
        if (image.Type() == ImageType::Filled && image.GetFillMethod() == FillMethod::Radial360) {
            static const float startOf[] = {180, 90, 0, 270};  // bottom, right, top, left
            batch.Pie(rect, image.FillAmount(), startOf[image.GetFillOrigin() & 3], image.FillClockwise(), c);
            return;
        }
        const Rect shown = image.FilledRect(rect);
        if (shown.width <= 0 || shown.height <= 0) return;
        if (image.CornerRadius() > 0)
            batch.RoundedQuad(shown, image.CornerRadius() * scale, c);
        else
            batch.Quad(shown, c);
    }

    void CanvasTree(GameObject& o) {
        if (!o.ActiveInHierarchy()) return;
        if (const UiRect* rect = o.GetComponent<UiRect>()) {
            const Rect screen = rect->ScreenRect();
            if (const engine::Image* image = o.GetComponent<engine::Image>(); image && image->IsEnabled()) Image(*image, screen, rect->ScaleFactor());
            if (const Text* text = o.GetComponent<Text>(); text && text->IsEnabled() && !text->GetText().empty())
                OutlinedText(text->GetText(), screen, text->FontSize() * rect->ScaleFactor(), text->Alignment(), text->GetColor());
            if (const Joystick* stick = o.GetComponent<Joystick>(); stick && stick->IsEnabled() && stick->IsHeld()) {
                const float radius = stick->MaxRadius() * rect->ScaleFactor();
                batch.Disc(stick->Center(), radius, {1, 1, 1, 0.22f}, 48);
                batch.Disc(stick->Center(), radius * 0.2f, {1, 1, 1, 0.25f}, 24);
                batch.Disc(stick->HandlePosition(), radius * 0.45f, {1, 1, 1, 0.7f}, 40);
            }
        }
        for (Transform* child : o.GetTransform().Children()) CanvasTree(child->GetGameObject());
    }
};

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.Parent(); p; p = p->Parent()) ++d;
    return d;
}

}  // namespace

void Renderer::DrawInterface(Scene& scene, int width, int height) {
    batch_.Clear();
    Painter painter{batch_, font_, sprites_};

    // World-space graphics: those outside every canvas, placed where their object projects.
    if (Camera* camera = Camera::Current(scene)) {
        struct Placed {
            const Graphic* graphic;
            Vector2 at;
            float pixelsPerUnit;
            float z;
            int depth;
        };
        std::vector<Graphic*> graphics;
        scene.FindObjectsOfType<Graphic>(graphics);
        std::vector<Placed> images, texts;
        const float tanHalf = std::tan(camera->FieldOfView() * Mathf::Deg2Rad * 0.5f);
        for (const Graphic* g : graphics) {
            if (!g->IsActiveAndEnabled() || g->GetGameObject().GetComponentInParent<Canvas>()) continue;
            const Vector3 s = camera->WorldToScreenPoint(g->GetTransform().Position());
            if (s.z <= camera->NearClipPlane()) continue;
            const float ppu = camera->Orthographic() ? float(height) / (2 * camera->OrthographicSize()) : float(height) / (2 * s.z * tanHalf);
            const Placed p{g, {s.x, s.y}, ppu * std::fabs(g->GetTransform().LossyScale().y), s.z, Depth(g->GetTransform())};
            (dynamic_cast<const Text*>(g) ? texts : images).push_back(p);
        }
        // Far first; a parent (a bubble's background) before what sits on it.
        auto farFirst = [](const Placed& a, const Placed& b) {
            const int za = int(a.z * 2), zb = int(b.z * 2);
            return za != zb ? za > zb : a.depth < b.depth;
        };
        std::stable_sort(images.begin(), images.end(), farFirst);
        std::stable_sort(texts.begin(), texts.end(), farFirst);
        for (const Placed& p : images) {
            const auto& image = static_cast<const Image&>(*p.graphic);
            const bool bubble = image.Sprite() == "bubble";
            const float w = (bubble ? 1.3f : 0.42f) * p.pixelsPerUnit, h = (bubble ? 0.7f : 0.42f) * p.pixelsPerUnit;
            painter.Image(image, {p.at.x - w * 0.5f, p.at.y - h * 0.5f, w, h});
        }
        for (const Placed& p : texts) {
            const auto& text = static_cast<const Text&>(*p.graphic);
            if (text.GetText().empty()) continue;
            const float pixels = std::max(kMinWorldTextPixels, text.FontSize() * kWorldFontUnit * p.pixelsPerUnit);
            const float w = font_.LineWidth(text.GetText(), pixels) + 4;
            const Rect rect{p.at.x - w * 0.5f, p.at.y - pixels * 0.5f, w, pixels};
            painter.OutlinedText(text.GetText(), rect, pixels, TextAlignment::MiddleCenter, text.GetColor());
        }
        if (overlay_) overlay_(batch_, *camera, width, height);
    }

    std::vector<Canvas*> canvases;
    scene.FindObjectsOfType<Canvas>(canvases);
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
    for (Canvas* c : canvases)
        if (c->IsActiveAndEnabled()) painter.CanvasTree(c->GetGameObject());

    stats_.uiVertices = int(batch_.Vertices().size());
    if (batch_.Vertices().empty()) return;
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ui_.Use();
    gl::Uniform2f(ui_.Uniform("uScreen"), float(width), float(height));
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, fontTexture_);
    gl::Uniform1i(ui_.Uniform("uAtlas"), 0);
    gl::BindVertexArray(uiVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch_.Vertices().size() * sizeof(UiVertex)), batch_.Vertices().data(), GL_STREAM_DRAW);
    gl::DrawArrays(GL_TRIANGLES, 0, GLsizei(batch_.Vertices().size()));
    gl::BindVertexArray(0);
}

}  // namespace engine
