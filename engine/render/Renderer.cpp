#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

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

const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
void main() {
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

const char* kLitFragment = R"(
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uLightDirection;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, uLightDirection), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vec3 c = uColor.rgb * (0.30 + 0.25 * sky + 0.60 * sun);
    fragColor = vec4(min(c, vec3(1.0)), uColor.a);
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
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[c * 4 + r] = m.m[r][c];
}

// Inverse transpose of the upper 3x3, column-major: column c row r of (M^-1)^T is M^-1[c][r].
void NormalMatrix(const Matrix4x4& model, float out[9]) {
    const Matrix4x4 inv = model.Inverse();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = inv.m[c][r];
}

Color ParticleColor(std::size_t i) {
    static const Color palette[] = {{1, 0.85f, 0.25f, 1}, {0.35f, 0.85f, 0.45f, 1}, {0.95f, 0.4f, 0.5f, 1}, {0.4f, 0.7f, 1, 1}};
    return palette[i % 4];
}

}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() {
    if (!ready_) return;
    Release(box_);
    Release(cylinder_);
    Release(sphere_);
    Release(cone_);
    for (auto& [key, mesh] : capsules_) Release(mesh);
    gl::DeleteVertexArrays(1, &shadowVao_);
    gl::DeleteBuffers(1, &shadowVbo_);
    gl::DeleteVertexArrays(1, &uiVao_);
    gl::DeleteBuffers(1, &uiVbo_);
    if (fontTexture_) gl::DeleteTextures(1, &fontTexture_);
}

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

    box_ = Upload(MeshBuilder::Box());
    cylinder_ = Upload(MeshBuilder::Cylinder());
    sphere_ = Upload(MeshBuilder::Sphere());
    cone_ = Upload(MeshBuilder::Cone());

    gl::GenVertexArrays(1, &shadowVao_);
    gl::GenBuffers(1, &shadowVbo_);
    gl::BindVertexArray(shadowVao_);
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
            gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
            gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.AtlasWidth(), font_.AtlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE, font_.Pixels().data());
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
    ready_ = true;
    return true;
}

Renderer::GpuMesh Renderer::Upload(const MeshData& data) {
    GpuMesh mesh;
    gl::GenVertexArrays(1, &mesh.vao);
    gl::GenBuffers(1, &mesh.vbo);
    gl::GenBuffers(1, &mesh.ibo);
    gl::BindVertexArray(mesh.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(), GL_STATIC_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(), GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(sizeof(Vector3)));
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

const Renderer::GpuMesh& Renderer::CapsuleFor(float heightOverWidth) {
    const int key = std::clamp(int(std::lround(heightOverWidth * 20)), 20, 400);
    auto it = capsules_.find(key);
    if (it == capsules_.end()) it = capsules_.emplace(key, Upload(MeshBuilder::Capsule(float(key) / 20.0f))).first;
    return it->second;
}

void Renderer::Render(Scene& scene, int width, int height) {
    stats_ = {};
    if (!ready_ || width <= 0 || height <= 0) return;
    gl::Viewport(0, 0, width, height);
    gl::ClearColor(clearColor_.r, clearColor_.g, clearColor_.b, 1);
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawWorld(scene);
    DrawInterface(scene, width, height);
}

void Renderer::DrawWorld(Scene& scene) {
    Camera* camera = Camera::Current(scene);
    if (!camera) return;
    float viewProjection[16];
    ToGl(camera->ProjectionMatrix() * camera->WorldToCameraMatrix(), viewProjection);

    std::vector<Visual*> visuals;
    scene.FindObjectsOfType<Visual>(visuals);

    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    // The world is left-handed and the view flips z, so outward faces reach the screen clockwise.
    gl::Enable(GL_CULL_FACE);
    gl::FrontFace(GL_CW);
    gl::CullFace(GL_BACK);
    gl::Disable(GL_BLEND);
    lit_.Use();
    gl::UniformMatrix4fv(lit_.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection);
    const Vector3 light = Vector3{0.35f, 0.85f, -0.4f}.Normalized();
    gl::Uniform3f(lit_.Uniform("uLightDirection"), light.x, light.y, light.z);
    const GLint modelAt = lit_.Uniform("uModel"), normalAt = lit_.Uniform("uNormalMatrix"), colorAt = lit_.Uniform("uColor");

    auto draw = [&](const GpuMesh& mesh, const Matrix4x4& model, Color color) {
        float m[16], n[9];
        ToGl(model, m);
        NormalMatrix(model, n);
        gl::UniformMatrix4fv(modelAt, 1, GL_FALSE, m);
        gl::UniformMatrix3fv(normalAt, 1, GL_FALSE, n);
        gl::Uniform4f(colorAt, color.r, color.g, color.b, color.a);
        gl::BindVertexArray(mesh.vao);
        gl::DrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
        ++stats_.meshes;
    };
    auto drawVisual = [&](const Visual& v) {
        const Transform& t = v.GetTransform();
        Vector3 size = v.size;
        const GpuMesh* mesh = &box_;
        switch (v.shape) {
            case VisualShape::Box: break;
            case VisualShape::Cylinder: mesh = &cylinder_; break;
            case VisualShape::Sphere: mesh = &sphere_; break;
            case VisualShape::Cone: mesh = &cone_; break;
            case VisualShape::Capsule: {
                const float w = std::max(size.x, size.z);
                mesh = &CapsuleFor(w > 0 ? size.y / w : 1);
                break;
            }
        }
        const Matrix4x4 model = Matrix4x4::TRS(t.Position(), t.Rotation(), t.LossyScale()) * Matrix4x4::Translate(v.offset) * Matrix4x4::Scale(size);
        draw(*mesh, model, v.color);
    };

    shadowVertices_.clear();
    std::vector<const Visual*> blended;
    for (const Visual* v : visuals) {
        if (!v->IsActiveAndEnabled()) continue;
        if (v->color.a < 0.999f)
            blended.push_back(v);
        else
            drawVisual(*v);
        if (!v->castsShadow) continue;
        // A soft disc under the object, fainter the higher it is.
        const Transform& t = v->GetTransform();
        const Vector3 scale = t.LossyScale();
        const Vector3 centre = t.TransformPoint(v->offset);
        const float height = centre.y - std::fabs(v->size.y * scale.y) * 0.5f;
        const float alpha = 0.5f * Mathf::Clamp01(1.0f - height / 5.0f) * v->color.a;
        if (alpha <= 0.01f || centre.y < 0) continue;
        const float rx = 0.65f * std::fabs(v->size.x * scale.x) + 0.05f, rz = 0.65f * std::fabs(v->size.z * scale.z) + 0.05f;
        const float y = 0.01f;
        const ShadowVertex a{centre.x - rx, y, centre.z - rz, -1, -1, alpha}, b{centre.x + rx, y, centre.z - rz, 1, -1, alpha};
        const ShadowVertex c{centre.x + rx, y, centre.z + rz, 1, 1, alpha}, d{centre.x - rx, y, centre.z + rz, -1, 1, alpha};
        shadowVertices_.insert(shadowVertices_.end(), {a, c, b, a, d, c});
        ++stats_.shadows;
    }

    std::vector<ParticleEffect*> effects;
    scene.FindObjectsOfType<ParticleEffect>(effects);
    for (const ParticleEffect* e : effects) {
        if (!e->IsActiveAndEnabled()) continue;
        std::size_t i = 0;
        for (const Particle& p : e->Particles()) {
            const float life = p.lifetime > 0 ? Mathf::Clamp01(1 - p.age / p.lifetime) : 1;
            const float s = 0.06f + 0.1f * life;
            draw(box_, Matrix4x4::Translate(p.position) * Matrix4x4::Rotate(Quaternion::Euler(p.age * 300, float(i * 37), 0)) * Matrix4x4::Scale({s, s, s}),
                 ParticleColor(i));
            ++i;
        }
    }

    // Shadows and see-through objects over the opaque ones, without writing depth.
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    if (!shadowVertices_.empty()) {
        shadow_.Use();
        gl::UniformMatrix4fv(shadow_.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection);
        gl::BindVertexArray(shadowVao_);
        gl::BindBuffer(GL_ARRAY_BUFFER, shadowVbo_);
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(shadowVertices_.size() * sizeof(ShadowVertex)), shadowVertices_.data(), GL_STREAM_DRAW);
        gl::DrawArrays(GL_TRIANGLES, 0, GLsizei(shadowVertices_.size()));
    }
    if (!blended.empty()) {
        lit_.Use();
        const Vector3 eye = camera->GetTransform().Position();
        std::sort(blended.begin(), blended.end(), [&](const Visual* a, const Visual* b) {
            return (a->GetTransform().Position() - eye).SqrMagnitude() > (b->GetTransform().Position() - eye).SqrMagnitude();
        });
        for (const Visual* v : blended) drawVisual(*v);
    }
    // Lines: each segment a thin flat strip of the line's width, its colour running from start to end.
    std::vector<LineRenderer*> lines;
    scene.FindObjectsOfType<LineRenderer>(lines);
    if (!lines.empty()) lit_.Use();
    for (const LineRenderer* line : lines) {
        if (!line->IsActiveAndEnabled()) continue;
        const std::size_t n = line->PositionCount();
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const Vector3 a = line->WorldPosition(i), b = line->WorldPosition(i + 1);
            const Vector3 d = b - a;
            const float length = d.Magnitude();
            if (length < 1e-4f) continue;
            const float t = (float(i) + 0.5f) / float(n - 1);
            const float width = line->StartWidth() + (line->EndWidth() - line->StartWidth()) * t;
            const Color c = Color::Lerp(line->StartColor(), line->EndColor(), t);
            const Quaternion q = Quaternion::LookRotation(d / length);
            draw(box_, Matrix4x4::TRS((a + b) * 0.5f, q, {width, 0.02f, length}), c);
        }
    }
    gl::DepthMask(GL_TRUE);
    gl::BindVertexArray(0);
}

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
