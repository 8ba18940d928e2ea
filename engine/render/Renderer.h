#pragma once
// Draws a scene into the current OpenGL 3.3 core (or ES 3.0) context: every active Visual as a
// lit low-poly mesh seen by the main camera, soft blob shadows on the floor, particles, then
// the interface in screen space (canvases, world-space labels projected onto the screen, the
// joystick while it is held).
//
// World-space labels keep a size on the screen that reads at arm's length: text at least 18
// pixels high on a 720-pixel screen, more on larger or denser ones. Two world images are
// drawn as containers of the graphics under them: a "bubble" (a rounded speech bubble with its
// icons and counts in a row) and a "ring" (a badge: the icon under it in a disc whose ring
// fills with the image's fill amount, its texts below). World labels under an interface
// element that takes pointer presses are not drawn: the interface stays readable.
//
//   engine::Renderer renderer;
//   std::string error;
//   if (!renderer.Init(loader, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", error)) ...
//   renderer.SetSpriteColor("icon_Mouse", {0.95f, 0.55f, 0.15f, 1});
//   scene.SetRenderHook([&] { renderer.Render(scene, width, height); });
//
// The engine's other folders never include this one; only the window does.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Font.h"
#include "engine/render/GlApi.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Shader.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/Visual.h"

namespace engine {

class Scene;
class Camera;

struct RenderStats {
    int meshes = 0;     // shapes drawn: visuals' parts and particles
    int drawCalls = 0;  // of the world, one per shape in a frame, and per see-through part
    int shadows = 0;
    int uiVertices = 0;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs a current context. False with a reason when GL functions or shaders fail; a font
    // that cannot be read only costs the texts (logged as a warning).
    bool Init(gl::ProcLoader loader, const std::string& fontPath, std::string& error, bool es = false);
    bool IsReady() const { return ready_; }

    void SetClearColor(Color color) { clearColor_ = color; }
    // The colour an Image with this sprite name is drawn in (times the image's own colour).
    void SetSpriteColor(const std::string& sprite, Color color) { sprites_[sprite] = color; }
    // Before Init: the icon font whose glyphs at these code points are baked with the letters.
    void SetIconFont(const std::string& path, std::span<const std::uint32_t> codePoints) { font_.SetIcons(path, codePoints); }
    // An Image with this sprite name is drawn as this icon glyph in its colour; without the
    // glyph (no icon font) as a rounded square of the colour.
    void SetSpriteIcon(const std::string& sprite, std::uint32_t codePoint) { spriteIcons_[sprite] = codePoint; }

    // Screen-space shapes of the window's own (pixels, origin bottom-left), drawn over the world
    // and its labels and under every canvas, from the camera the frame is seen by.
    using OverlayHook = std::function<void(UiBatch& batch, const Camera& camera, int width, int height)>;
    void SetOverlayHook(OverlayHook hook) { overlay_ = std::move(hook); }

    void Render(Scene& scene, int width, int height);
    // The framebuffer as RGBA rows, top row first. False before Init.
    bool ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) const;
    const RenderStats& Stats() const { return stats_; }
    const Font& GetFont() const { return font_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
    };
    struct ShadowVertex {
        float x, y, z, u, v, alpha;
    };
    // One drawn shape: its placement's three rows, the columns of its normal matrix, its colour.
    struct Instance {
        float model[12];
        float normal[9];
        float color[4];
    };
    // A run of instances of one mesh, drawn in one call.
    struct DrawCommand {
        const GpuMesh* mesh;
        std::size_t first, count;
    };

    GpuMesh Upload(const MeshData& data);
    static void Release(GpuMesh& mesh);
    const GpuMesh& CapsuleFor(float heightOverWidth);
    const GpuMesh& MeshOf(const DrawnPart& part);
    static Instance MakeInstance(const Matrix4x4& model, Color color);
    std::vector<Instance>& Bucket(const GpuMesh& mesh);
    void DrawCommands(std::size_t from, std::size_t to);
    void DrawWorld(Scene& scene);
    void DrawInterface(Scene& scene, int width, int height);

    bool ready_ = false;
    bool es_ = false;
    Color clearColor_{0.55f, 0.72f, 0.86f, 1};
    ShaderProgram lit_, shadow_, ui_;
    GpuMesh box_, cylinder_, sphere_, roundedBox_, wedge_, ring_, cone_;
    GLuint instanceVbo_ = 0;
    std::unordered_map<int, GpuMesh> capsules_;  // by height/width in twentieths
    GLuint shadowVao_ = 0, shadowVbo_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0;
    GLuint fontTexture_ = 0;
    Font font_;
    UiBatch batch_;
    std::vector<ShadowVertex> shadowVertices_;
    // Reused each frame: the shapes of the visuals, sorted into one bucket per mesh, then laid
    // end to end in one instance buffer.
    std::vector<DrawnPart> parts_;
    std::vector<std::pair<const GpuMesh*, std::vector<Instance>>> buckets_;
    std::vector<Instance> instances_;
    std::vector<DrawCommand> commands_;
    std::unordered_map<std::string, Color> sprites_;
    std::unordered_map<std::string, std::uint32_t> spriteIcons_;
    RenderStats stats_;
    OverlayHook overlay_;
};

}  // namespace engine
