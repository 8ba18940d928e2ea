/*
 * Draws a scene's 3D content with instancing and then hands over to DrawInterface. Init loads the
 * GL functions, builds the shaders, uploads the fixed meshes and loads the font; until it
 * succeeds, Render draws nothing. For each frame DrawWorld turns visuals, particles and lines into
 * Instance records, groups the opaque ones by mesh, puts the see-through ones after them and
 * uploads the whole list to one buffer. DrawCommands then replays ranges of that list. GL objects
 * belong to the renderer, so the context must be current for Init, Render, ReadPixels and the
 * destructor.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Camera.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/Matrix4x4.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/Visual.h"

namespace engine {

// In RendererUi.cpp.
extern const char* const kUiVertexShader;
extern const char* const kUiFragmentShader;

namespace {

// The placement arrives as three rows, so each world coordinate is one dot product and the fourth
// row (0,0,0,1) is never sent. The locations must match Upload and DrawCommands, which set them by
// number. vNormal is not unit length here; the fragment shader normalizes it.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
// Per instance: the placement's rows, the normal matrix's columns, the colour.
layout(location = 2) in vec4 aRow0;
layout(location = 3) in vec4 aRow1;
layout(location = 4) in vec4 aRow2;
layout(location = 5) in vec3 aNormal0;
layout(location = 6) in vec3 aNormal1;
layout(location = 7) in vec3 aNormal2;
layout(location = 8) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p), 1.0);
}
)";

// uLightDirection points towards the light and must be unit length. Brightness runs from 0.30 on a
// face turned straight down, away from the light, to a little over 1 near the light, hence the
// min. Alpha passes through unlit.
const char* kLitFragment = R"(
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uLightDirection;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, uLightDirection), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vec3 c = vColor.rgb * (0.30 + 0.25 * sky + 0.60 * sun);
    fragColor = vec4(min(c, vec3(1.0)), vColor.a);
}
)";

const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in float aAlpha;
uniform mat4 uViewProjection;
out vec2 vLocal;
out float vAlpha;
void main() {
    vLocal = aLocal;
    vAlpha = aAlpha;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// vLocal is -1..1 across the quad, so length 1 is an ellipse touching its sides and the corners,
// at about 1.41, come out fully clear. Full strength holds up to 0.2 and drops to half at 0.6.
const char* kShadowFragment = R"(
in vec2 vLocal;
in float vAlpha;
out vec4 fragColor;
void main() {
    float r = length(vLocal);
    float a = vAlpha * (1.0 - smoothstep(0.2, 1.0, r));
    fragColor = vec4(0.0, 0.0, 0.05, a);
}
)";

// Column-major, as GL takes it.
void ToGl(const Matrix4x4& m, float out[16]) {
    // Entry [r][c] goes to c * 4 + r, so the translation in column 3 lands in elements 12 to 14.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[c * 4 + r] = m.m[r][c];
}

Color ParticleColor(std::size_t i) {
    static const Color palette[] = {{1, 0.85f, 0.25f, 1}, {0.35f, 0.85f, 0.45f, 1}, {0.95f, 0.4f, 0.5f, 1}, {0.4f, 0.7f, 1, 1}};
    return palette[i % 4];
}

}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() {
    // GL objects are created only after the last point where Init can fail, so without ready_
    // there is nothing to delete, and the function pointers may not even be loaded.
    if (!ready_) return;
    Release(box_);
    Release(cylinder_);
    Release(sphere_);
    Release(roundedBox_);
    Release(wedge_);
    Release(ring_);
    Release(cone_);
    gl::DeleteBuffers(1, &instanceVbo_);
    for (auto& [key, mesh] : capsules_) Release(mesh);
    gl::DeleteVertexArrays(1, &shadowVao_);
    gl::DeleteBuffers(1, &shadowVbo_);
    gl::DeleteVertexArrays(1, &uiVao_);
    gl::DeleteBuffers(1, &uiVbo_);
    // Stays 0 when the font could not be loaded.
    if (fontTexture_) gl::DeleteTextures(1, &fontTexture_);
}

// Returns false with a message in error when the loader, a GL function or a shader is lacking. A
// font that cannot be loaded is only logged, and the renderer still works without texts.
bool Renderer::Init(gl::ProcLoader loader, const std::string& fontPath, std::string& error, bool es) {
    if (!loader) {
        error = "no GL function loader";
        return false;
    }
    std::string missing;
    if (!gl::Load(loader, missing)) {
        error = "the GL driver lacks " + missing;
        return false;
    }
    es_ = es;
    std::string log;
    if (!lit_.Build(kLitVertex, kLitFragment, log, es) || !shadow_.Build(kShadowVertex, kShadowFragment, log, es) ||
        !ui_.Build(kUiVertexShader, kUiFragmentShader, log, es)) {
        error = "shader: " + log;
        return false;
    }

    // One buffer holds the instances of all meshes; DrawWorld refills it for each frame it draws.
    gl::GenBuffers(1, &instanceVbo_);
    box_ = Upload(MeshBuilder::Box());
    // Low-poly: parts are small on a phone's screen, and there are hundreds of them.
    cylinder_ = Upload(MeshBuilder::Cylinder(16));
    sphere_ = Upload(MeshBuilder::Sphere(16, 10));
    roundedBox_ = Upload(MeshBuilder::RoundedBox(0.12f));
    wedge_ = Upload(MeshBuilder::Wedge());
    ring_ = Upload(MeshBuilder::Ring(0.2f, 20, 8));
    cone_ = Upload(MeshBuilder::Cone(16));

    gl::GenVertexArrays(1, &shadowVao_);
    gl::GenBuffers(1, &shadowVbo_);
    gl::BindVertexArray(shadowVao_);
    // VertexAttribPointer records whichever array buffer is bound at the call, so the buffer must
    // be bound before the pointers are set. The offsets assume a ShadowVertex of six packed
    // floats: position, local coordinates, alpha.
    gl::BindBuffer(GL_ARRAY_BUFFER, shadowVbo_);
    const auto stride = GLsizei(sizeof(ShadowVertex));
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));

    gl::GenVertexArrays(1, &uiVao_);
    gl::GenBuffers(1, &uiVbo_);
    gl::BindVertexArray(uiVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // The same scheme with eight floats per vertex, split 2, 2 and 4. Changing UiVertex means
    // changing these offsets and the UI shader's inputs together.
    const auto uiStride = GLsizei(sizeof(UiVertex));
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(0));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(2 * sizeof(float)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(4 * sizeof(float)));
    gl::BindVertexArray(0);

    switch (font_.Load(fontPath, 48, 1024, 1024)) {
        case FontStatus::Ok: {
            gl::GenTextures(1, &fontTexture_);
            gl::BindTexture(GL_TEXTURE_2D, fontTexture_);
            // The atlas has one byte per pixel and no padding between rows. GL's default alignment
            // of 4 would misread it whenever the width is not a multiple of four.
            gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
            gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.AtlasWidth(), font_.AtlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE, font_.Pixels().data());
            // The default minifying filter expects mipmaps, and none are uploaded; without this
            // setting the texture would count as incomplete.
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            break;
        }
        case FontStatus::IoError: Log::Warning("renderer: cannot read the font " + fontPath + "; texts are not drawn"); break;
        case FontStatus::BadFont: Log::Warning("renderer: the font " + fontPath + " cannot be used; texts are not drawn"); break;
    }
    if (font_.IsLoaded() && font_.IconStatus() != FontStatus::Ok) Log::Info("renderer: no icon font; icons are drawn as plain shapes");
    // Set last, since Render, ReadPixels and the destructor take it as proof that the objects
    // above exist.
    ready_ = true;
    return true;
}

// Puts a mesh into static buffers and records its layout in a vertex array. It leaves its own
// vertex buffer bound to GL_ARRAY_BUFFER, so callers must bind again what they need.
Renderer::GpuMesh Renderer::Upload(const MeshData& data) {
    GpuMesh mesh;
    gl::GenVertexArrays(1, &mesh.vao);
    gl::GenBuffers(1, &mesh.vbo);
    gl::GenBuffers(1, &mesh.ibo);
    gl::BindVertexArray(mesh.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(), GL_STATIC_DRAW);
    // The index buffer's binding is stored in the vertex array, so this has to come after
    // BindVertexArray, and the draw call later needs no index binding of its own.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(), GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(sizeof(Vector3)));
    // The instance attributes; DrawCommands points them at each run.
    for (GLuint a = 2; a <= 8; ++a) {
        gl::EnableVertexAttribArray(a);
        // Divisor 1 moves these attributes on once per instance instead of once per vertex.
        gl::VertexAttribDivisor(a, 1);
    }
    gl::BindVertexArray(0);
    mesh.count = GLsizei(data.indices.size());
    return mesh;
}

void Renderer::Release(GpuMesh& mesh) {
    gl::DeleteVertexArrays(1, &mesh.vao);
    gl::DeleteBuffers(1, &mesh.vbo);
    gl::DeleteBuffers(1, &mesh.ibo);
    mesh = {};
}

// Capsules of nearly equal proportions share a mesh, made on first use. The ratio is rounded to
// twentieths and held within 1 to 20: 2.03 gives 40.6, so key 41 and a mesh of ratio 2.05. This
// bounds the cache at 381 meshes. Buckets remember meshes by address from frame to frame, so
// entries must not move or be erased while the renderer is in use.
const Renderer::GpuMesh& Renderer::CapsuleFor(float heightOverWidth) {
    const int key = std::clamp(int(std::lround(heightOverWidth * 20)), 20, 400);
    auto it = capsules_.find(key);
    if (it == capsules_.end()) it = capsules_.emplace(key, Upload(MeshBuilder::Capsule(float(key) / 20.0f))).first;
    return it->second;
}

const Renderer::GpuMesh& Renderer::MeshOf(const DrawnPart& part) {
    switch (part.shape) {
        case VisualShape::Box: return box_;
        case VisualShape::Cylinder: return cylinder_;
        case VisualShape::Sphere: return sphere_;
        case VisualShape::RoundedBox: return roundedBox_;
        case VisualShape::Wedge: return wedge_;
        case VisualShape::Ring: return ring_;
        case VisualShape::Cone: return cone_;
        case VisualShape::Capsule: break;
    }
    // The caps stay round at the drawn proportions: the lengths of the placement's axes.
    const Matrix4x4& m = part.model;
    // Length of column c of the upper 3x3, which is the drawn size along that local axis whatever
    // the rotation.
    auto axis = [&](int c) { return std::sqrt(m.m[0][c] * m.m[0][c] + m.m[1][c] * m.m[1][c] + m.m[2][c] * m.m[2][c]); };
    const float w = std::max(axis(0), axis(2));
    // A part scaled to (0.5, 1, 0.5) asks for ratio 2. The wider of x and z counts as the width,
    // and a width of zero falls back to a ratio of 1 instead of dividing by it.
    return CapsuleFor(w > 0 ? axis(1) / w : 1);
}

// Packs a placement and colour for the lit shader. The normal matrix comes from cross products,
// without dividing by the determinant, so a part flattened to zero size causes no division by
// zero.
Renderer::Instance Renderer::MakeInstance(const Matrix4x4& model, Color color) {
    Instance in;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) in.model[r * 4 + c] = model.m[r][c];
    // The cofactors of the upper 3x3: the inverse transpose up to a scale, which the shader's
    // normalize drops; the determinant's sign keeps mirrored parts lit from outside.
    const Vector3 r0{model.m[0][0], model.m[0][1], model.m[0][2]}, r1{model.m[1][0], model.m[1][1], model.m[1][2]},
        r2{model.m[2][0], model.m[2][1], model.m[2][2]};
    // For a scale of (2, 1, 1) these rows are (1,0,0), (0,2,0) and (0,0,2): a normal (1,1,0)
    // becomes (1,2,0), leaning away from the stretched axis as it should.
    const Vector3 rows[3] = {Vector3::Cross(r1, r2), Vector3::Cross(r2, r0), Vector3::Cross(r0, r1)};
    const float sign = Vector3::Dot(r0, rows[0]) < 0 ? -1.0f : 1.0f;
    for (int r = 0; r < 3; ++r) {
        // Stored column by column, because the shader builds its mat3 from columns, while the
        // model above is stored by rows.
        in.normal[0 * 3 + r] = rows[r].x * sign;
        in.normal[1 * 3 + r] = rows[r].y * sign;
        in.normal[2 * 3 + r] = rows[r].z * sign;
    }
    in.color[0] = color.r, in.color[1] = color.g, in.color[2] = color.b, in.color[3] = color.a;
    return in;
}

// Finds the list for a mesh by address, adding an empty one the first time. Use the returned
// reference at once, since adding another bucket may move the lists. Buckets outlive the frame and
// DrawWorld only empties them, so their order is that in which meshes first appeared.
std::vector<Renderer::Instance>& Renderer::Bucket(const GpuMesh& mesh) {
    for (auto& [m, list] : buckets_)
        if (m == &mesh) return list;
    buckets_.emplace_back(&mesh, std::vector<Instance>{});
    return buckets_.back().second;
}

// Draws commands [from, to), one instanced call each. The lit program must be in use and
// instances_ already uploaded.
void Renderer::DrawCommands(std::size_t from, std::size_t to) {
    const auto stride = GLsizei(sizeof(Instance));
    for (std::size_t i = from; i < to; ++i) {
        const DrawCommand& c = commands_[i];
        gl::BindVertexArray(c.mesh->vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // GL 3.3 has no draw call that takes a first instance, so the attribute pointers are moved
        // instead: a command whose first is 5 starts reading 5 * sizeof(Instance) bytes into the
        // shared buffer.
        const std::size_t base = c.first * sizeof(Instance);
        for (int row = 0; row < 3; ++row)
            gl::VertexAttribPointer(GLuint(2 + row), 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, model) + row * 4 * sizeof(float)));
        for (int col = 0; col < 3; ++col)
            gl::VertexAttribPointer(GLuint(5 + col), 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, normal) + col * 3 * sizeof(float)));
        gl::VertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, color)));
        gl::DrawElementsInstanced(GL_TRIANGLES, c.mesh->count, GL_UNSIGNED_INT, nullptr, GLsizei(c.count));
        ++stats_.drawCalls;
    }
}

void Renderer::Render(Scene& scene, int width, int height) {
    // Cleared before the early return, so a skipped frame reports zeros and not the previous
    // frame's numbers.
    stats_ = {};
    if (!ready_ || width <= 0 || height <= 0) return;
    gl::Viewport(0, 0, width, height);
    gl::ClearColor(clearColor_.r, clearColor_.g, clearColor_.b, 1);
    // Clear obeys the depth mask; with writing off, the old depths would survive and hide the new
    // frame.
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawWorld(scene);
    DrawInterface(scene, width, height);
}

// Works in two stages: first it collects instances, shadows and commands, then it sets GL state
// and draws. Keep them apart, because collecting can upload a new capsule mesh and so change the
// buffer bindings. Without a current camera it draws nothing, and Render still goes on to the
// interface.
void Renderer::DrawWorld(Scene& scene) {
    Camera* camera = Camera::Current(scene);
    if (!camera) return;
    float viewProjection[16];
    ToGl(camera->ProjectionMatrix() * camera->WorldToCameraMatrix(), viewProjection);

    std::vector<Visual*> visuals;
    scene.FindObjectsOfType<Visual>(visuals);

    // Sort every opaque shape into its mesh's bucket, with the shadows on the way.
    for (auto& [mesh, list] : buckets_) list.clear();
    shadowVertices_.clear();
    std::vector<const Visual*> blended;
    for (const Visual* v : visuals) {
        if (!v->IsActiveAndEnabled()) continue;
        // The visual's own alpha decides the path. See-through visuals wait for sorting, but both
        // kinds may cast a shadow below.
        if (v->color.a < 0.999f) {
            blended.push_back(v);
        } else {
            parts_.clear();
            DrawnParts(*v, camera, parts_);
            for (const DrawnPart& p : parts_) Bucket(MeshOf(p)).push_back(MakeInstance(p.model, p.color));
        }
        BlobShadow s;
        if (!ShadowOf(*v, s)) continue;
        const float x = s.centre.x, y = s.centre.y, z = s.centre.z, rx = s.radiusX, rz = s.radiusZ;
        const ShadowVertex a{x - rx, y, z - rz, -1, -1, s.alpha}, b{x + rx, y, z - rz, 1, -1, s.alpha};
        const ShadowVertex c{x + rx, y, z + rz, 1, 1, s.alpha}, d{x - rx, y, z + rz, -1, 1, s.alpha};
        // Two triangles wound to face up, like the meshes' outward faces. The order matters
        // because face culling is still on when the shadows are drawn.
        shadowVertices_.insert(shadowVertices_.end(), {a, c, b, a, d, c});
        ++stats_.shadows;
    }
    std::vector<ParticleEffect*> effects;
    scene.FindObjectsOfType<ParticleEffect>(effects);
    for (const ParticleEffect* e : effects) {
        if (!e->IsActiveAndEnabled()) continue;
        std::size_t i = 0;
        for (const Particle& p : e->Particles()) {
            // Falls from 1 to 0 over the particle's lifetime, shrinking its cube from 0.16 to
            // 0.06. A lifetime of zero or less keeps it at full size.
            const float life = p.lifetime > 0 ? Mathf::Clamp01(1 - p.age / p.lifetime) : 1;
            const float size = 0.06f + 0.1f * life;
            // Applied right to left: scale, rotate, move. The turn grows with age, and i * 37
            // gives neighbouring particles different angles.
            const Matrix4x4 m = Matrix4x4::Translate(p.position) * Matrix4x4::Rotate(Quaternion::Euler(p.age * 300, float(i * 37), 0)) *
                                Matrix4x4::Scale({size, size, size});
            Bucket(box_).push_back(MakeInstance(m, ParticleColor(i)));
            ++i;
        }
    }

    // One run per mesh for the opaque shapes, then one per see-through part, far to near.
    instances_.clear();
    commands_.clear();
    for (const auto& [mesh, list] : buckets_) {
        if (list.empty()) continue;
        // The start is taken before the list is appended. With 5 boxes and 3 spheres the commands
        // are {box, 0, 5} and {sphere, 5, 3}, and the first see-through part starts at 8.
        commands_.push_back({mesh, instances_.size(), list.size()});
        instances_.insert(instances_.end(), list.begin(), list.end());
    }
    // Marks the split in commands_: those before it are drawn without blending, those from it on
    // with blending.
    const std::size_t opaqueCommands = commands_.size();
    const Vector3 eye = camera->GetTransform().Position();
    std::sort(blended.begin(), blended.end(), [&](const Visual* a, const Visual* b) {
        // Squared distances give the same order without a square root. The sort uses a visual's
        // own position, so the parts of one visual keep the order DrawnParts gave them.
        return (a->GetTransform().Position() - eye).SqrMagnitude() > (b->GetTransform().Position() - eye).SqrMagnitude();
    });
    for (const Visual* v : blended) {
        parts_.clear();
        DrawnParts(*v, camera, parts_);
        for (const DrawnPart& p : parts_) {
            // One command per part, even when neighbours share a mesh, so that drawing follows the
            // sorted order.
            commands_.push_back({&MeshOf(p), instances_.size(), 1});
            instances_.push_back(MakeInstance(p.model, p.color));
        }
    }
    // Lines: each segment a thin flat strip of the line's width, its colour running from start to
    // end; drawn with the see-through parts, after them.
    std::vector<LineRenderer*> lines;
    scene.FindObjectsOfType<LineRenderer>(lines);
    for (const LineRenderer* line : lines) {
        if (!line->IsActiveAndEnabled()) continue;
        const std::size_t n = line->PositionCount();
        // Written as i + 1 < n because n is unsigned: n - 1 would wrap round for a line without
        // points.
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const Vector3 a = line->WorldPosition(i), b = line->WorldPosition(i + 1);
            const Vector3 d = b - a;
            const float length = d.Magnitude();
            // Points that coincide have no direction, and dividing by the length below would fail.
            if (length < 1e-4f) continue;
            // The segment's middle as a share of the line: with 3 points, 0.25 and 0.75. Width and
            // colour are constant within a segment and step between segments.
            const float t = (float(i) + 0.5f) / float(n - 1);
            const float width = line->StartWidth() + (line->EndWidth() - line->StartWidth()) * t;
            const Color c = Color::Lerp(line->StartColor(), line->EndColor(), t);
            const Quaternion q = Quaternion::LookRotation(d / length);
            // A box stretched along z, which LookRotation turns onto the segment. It joins the
            // blended commands even when the line's colour is opaque, and lines are not sorted by
            // distance.
            commands_.push_back({&box_, instances_.size(), 1});
            instances_.push_back(MakeInstance(Matrix4x4::TRS((a + b) * 0.5f, q, {width, 0.02f, length}), c));
        }
    }
    stats_.meshes = int(instances_.size());
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // One upload serves both DrawCommands calls below, so instances_ must be complete by now.
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(Instance)), instances_.data(), GL_STREAM_DRAW);

    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    // The world is left-handed and the view flips z, so outward faces reach the screen clockwise.
    gl::Enable(GL_CULL_FACE);
    gl::FrontFace(GL_CW);
    gl::CullFace(GL_BACK);
    gl::Disable(GL_BLEND);
    lit_.Use();
    // No transpose is asked for, since ToGl has already put the matrix in column order.
    gl::UniformMatrix4fv(lit_.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection);
    const Vector3 light = Vector3{0.35f, 0.85f, -0.4f}.Normalized();
    gl::Uniform3f(lit_.Uniform("uLightDirection"), light.x, light.y, light.z);
    DrawCommands(0, opaqueCommands);

    // Shadows and see-through objects over the opaque ones, without writing depth.
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test stays on, so opaque shapes still hide what lies behind them, but see-through
    // surfaces do not block one another.
    gl::DepthMask(GL_FALSE);
    // Shadows go before the see-through parts, so that a see-through part in front of a shadow
    // blends over it.
    if (!shadowVertices_.empty()) {
        shadow_.Use();
        gl::UniformMatrix4fv(shadow_.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection);
        gl::BindVertexArray(shadowVao_);
        gl::BindBuffer(GL_ARRAY_BUFFER, shadowVbo_);
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(shadowVertices_.size() * sizeof(ShadowVertex)), shadowVertices_.data(), GL_STREAM_DRAW);
        gl::DrawArrays(GL_TRIANGLES, 0, GLsizei(shadowVertices_.size()));
    }
    if (commands_.size() > opaqueCommands) {
        // The shadow program may have replaced the lit one. Uniforms belong to their program, so
        // the matrix and light set earlier still hold.
        lit_.Use();
        DrawCommands(opaqueCommands, commands_.size());
    }
    gl::DepthMask(GL_TRUE);
    gl::BindVertexArray(0);
}

// Copies the current framebuffer into rgba as tightly packed rows, top row first. On false, rgba
// is left as it was. Call it after Render and before the buffers are swapped, as the back buffer's
// content is undefined after a swap.
bool Renderer::ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) const {
    if (!ready_ || width <= 0 || height <= 0) return false;
    const std::size_t row = std::size_t(width) * 4;
    std::vector<std::uint8_t> raw(row * std::size_t(height));
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    rgba.resize(raw.size());
    // GL rows start at the bottom.
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.data() + std::size_t(height - 1 - y) * row, row, rgba.data() + std::size_t(y) * row);
    return true;
}

}  // namespace engine
