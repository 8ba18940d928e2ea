/*
 * Runs audio sources, particle effects and line renderers inside small scenes and checks which
 * clips play, which particles live and where points lie. Time advances through scene.Step in fixed
 * frames, so a test reaches a moment by counting steps. Sources and effects start when created
 * unless their settings say otherwise, and the tests then hide, stop, mute or destroy them to see
 * what remains. Each test builds its own scene, so nothing left playing reaches the next one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/ui/AudioOutput.h"
#include "engine/ui/AudioSource.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/ParticleEffect.h"
#include "UiTestSupport.h"

using namespace engine;
using ui_test::ExpectNear;

namespace {

// Audio ----------------------------------------------------------------------------------------

std::vector<std::string> PlayingClips(Scene& scene) {
    // Collects the clips in the order the scene's output lists its sources. Comparing the whole
    // list also shows that nothing else is playing.
    std::vector<std::string> out;
    for (AudioSource* s : scene.Service<AudioOutput>().PlayingSources()) out.push_back(s->Clip());
    return out;
}

TEST(AudioSourceTest, PlaysExactlyWhileItsObjectIsActive) {
    Scene scene;
    GameObject& sound = scene.CreateObject("Sound");
    GameObject& walk = scene.CreateObject("WalkAudio", &sound.GetTransform());
    AudioSource& steps = walk.AddComponent<AudioSource>("Footsteps");
    EXPECT_TRUE(steps.IsPlaying());

    struct Step {
        std::string name;
        GameObject* object;
        bool active;
        bool playing;
    };
    // The rows run in order on the same objects, each starting from the state the one before left.
    // In the last two rows the walk object keeps its own active flag, so turning only the parent
    // on must bring the sound back.
    const std::vector<Step> changes = {
        {"own object off", &walk, false, false},
        {"own object on again", &walk, true, true},
        {"parent off", &sound, false, false},
        {"parent on", &sound, true, true},
    };
    for (const auto& s : changes) {
        s.object->SetActive(s.active);
        EXPECT_EQ(steps.IsPlaying(), s.playing) << s.name;
        // The output's list and the source's own answer must agree after every change.
        EXPECT_EQ(PlayingClips(scene), s.playing ? std::vector<std::string>{"Footsteps"} : std::vector<std::string>{}) << s.name;
    }
    // Disabling the component is enough to silence it, though both objects are active here.
    steps.SetEnabled(false);
    EXPECT_FALSE(steps.IsPlaying());
}

TEST(AudioSourceTest, WithoutPlayOnAwakeItWaitsForPlay) {
    Scene scene;
    GameObject& go = scene.CreateObject("Coin");
    AudioSource& coin = go.AddComponent<AudioSource>("Coin", false);
    EXPECT_FALSE(coin.IsPlaying());
    // Reactivating the object must not count as a request to play when play on awake is off.
    go.SetActive(false);
    go.SetActive(true);
    EXPECT_FALSE(coin.IsPlaying());
    coin.Play();
    EXPECT_TRUE(coin.IsPlaying());
    coin.Stop();
    EXPECT_FALSE(coin.IsPlaying());
    EXPECT_EQ(scene.Service<AudioOutput>().PlayingCount(), 0u);
}

TEST(AudioSourceTest, PlayOnAnInactiveObjectIsRefusedWithAWarning) {
    Scene scene;
    GameObject& go = scene.CreateObject("Coin");
    AudioSource& coin = go.AddComponent<AudioSource>("Coin", false);
    go.SetActive(false);
    // The capture has to exist before Play, or the warning would be written before anyone listens.
    LogCapture log;
    coin.Play();
    EXPECT_FALSE(coin.IsPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "disabled audio source"));
}

TEST(AudioSourceTest, OneShotWithALengthStopsAtItsEndAndALoopGoesOn) {
    Scene scene;
    AudioSource& once = scene.CreateObject("Once").AddComponent<AudioSource>("Pay");
    once.SetClipLength(0.5f);
    AudioSource& loop = scene.CreateObject("Loop").AddComponent<AudioSource>("Music");
    loop.SetClipLength(0.5f);
    loop.SetLoop(true);
    // 20 frames of 0.02 s make 0.4 s, short of the 0.5 s clip; the six further frames reach 0.52
    // s, just past its end.
    for (int i = 0; i < 20; ++i) scene.Step(0.02f);
    EXPECT_TRUE(once.IsPlaying());
    for (int i = 0; i < 6; ++i) scene.Step(0.02f);
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_TRUE(loop.IsPlaying());
    // A loop's playback time wraps at the clip length instead of running on to 0.52.
    EXPECT_LT(loop.PlaybackTime(), 0.5f);
    EXPECT_EQ(PlayingClips(scene), (std::vector<std::string>{"Music"}));
}

TEST(AudioOutputTest, MuteSilencesWithoutStoppingAndDestroyedSourcesLeave) {
    Scene scene;
    GameObject& go = scene.CreateObject("Music");
    AudioSource& music = go.AddComponent<AudioSource>("Theme");
    music.SetVolume(0.5f);
    AudioOutput& out = scene.Service<AudioOutput>();
    out.SetMasterVolume(0.5f);
    // The source's volume and the master volume multiply: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(out.EffectiveVolume(music), 0.25f);
    out.SetMuted(true);
    EXPECT_FLOAT_EQ(out.EffectiveVolume(music), 0);
    // Muting changes only what is heard: the source still counts as playing, so it needs no new
    // Play after unmuting.
    EXPECT_TRUE(music.IsPlaying());
    scene.Destroy(go);
    // The count is read after a frame, so the source need not leave the output within Destroy
    // itself.
    scene.Step(0.02f);
    EXPECT_EQ(out.PlayingCount(), 0u);
}

TEST(AudioOutputTest, VolumeIsClamped) {
    Scene scene;
    AudioSource& s = scene.CreateObject("S").AddComponent<AudioSource>("X", false);
    // A volume outside 0..1 is pulled to the nearest limit, while a negative clip length is
    // refused with an error.
    s.SetVolume(2);
    EXPECT_FLOAT_EQ(s.Volume(), 1);
    s.SetVolume(-1);
    EXPECT_FLOAT_EQ(s.Volume(), 0);
    ui_test::ExpectArgumentError([&] { s.SetClipLength(-1); }, "length");
}

// Particles ------------------------------------------------------------------------------------

ParticleSettings OneShot() {
    // Shared base settings: ten particles per second for one second, each living 0.5 s at speed 2.
    // Tests override single fields, so changing a value here shifts the times and counts they
    // expect.
    ParticleSettings s;
    s.duration = 1;
    s.looping = false;
    s.emissionRate = 10;
    s.startLifetime = 0.5f;
    s.startSpeed = 2;
    return s;
}

TEST(ParticleEffectTest, OneShotStopsAfterItsDurationOnceItsParticlesHaveDied) {
    Scene scene;
    ParticleEffect& fx = scene.CreateObject("Puff").AddComponent<ParticleEffect>(OneShot());
    EXPECT_TRUE(fx.IsPlaying());  // played when created
    // The middle check is the telling one: at 1.05 s emission is over, but the effect still plays
    // because its last particles are alive.
    struct Check {
        float at;
        bool playing, emitting;
    };
    // Frames of 0.05 s; emission ends at 1 s, the last particles die by 1.5 s.
    const std::vector<Check> checks = {{0.5f, true, true}, {1.05f, true, false}, {1.6f, false, false}};
    float t = 0;
    // The clock t carries on from one check to the next, so the checks must be in rising order of
    // time.
    for (const auto& c : checks) {
        // Adding 0.05f again and again drifts slightly. Without the margin, a t just under the
        // target would cost one frame too many.
        while (t < c.at - 1e-4f) {
            scene.Step(0.05f);
            t += 0.05f;
        }
        EXPECT_EQ(fx.IsPlaying(), c.playing) << c.at;
        EXPECT_EQ(fx.IsEmitting(), c.emitting) << c.at;
    }
    EXPECT_EQ(fx.ParticleCount(), 0u);
    EXPECT_FALSE(fx.IsAlive());
}

TEST(ParticleEffectTest, EmitsAtItsRateAndParticlesFlyAtTheirSpeed) {
    Scene scene;
    GameObject& go = scene.CreateObject("Sparks");
    go.GetTransform().SetPosition({1, 2, 3});
    ParticleSettings s = OneShot();
    // A life of 10 s outlasts the 2 s of this test, so the count equals the number emitted.
    s.startLifetime = 10;
    ParticleEffect& fx = go.AddComponent<ParticleEffect>(s);
    for (int i = 0; i < 20; ++i) scene.Step(0.05f);
    EXPECT_EQ(fx.ParticleCount(), 10u);  // 1 s at 10 per second
    // Particles start at the object's position and fly straight at constant speed, so one aged 0.5
    // s must be 2 * 0.5 = 1 unit away from (1, 2, 3).
    for (const Particle& p : fx.Particles()) {
        EXPECT_NEAR(p.velocity.Magnitude(), 2, 1e-4f);
        EXPECT_NEAR(Vector3::Distance(p.position, {1, 2, 3}), 2 * p.age, 1e-3f);
    }
    for (int i = 0; i < 20; ++i) scene.Step(0.05f);
    EXPECT_EQ(fx.ParticleCount(), 10u);  // the duration is over: no more
}

TEST(ParticleEffectTest, LoopingEffectPlaysOnUntilStopped) {
    Scene scene;
    ParticleSettings s = OneShot();
    s.looping = true;
    ParticleEffect& fx = scene.CreateObject("Smoke").AddComponent<ParticleEffect>(s);
    // 100 frames make 5 s, five times the duration; a playback time below 1 s then shows that it
    // wraps.
    for (int i = 0; i < 100; ++i) scene.Step(0.05f);
    EXPECT_TRUE(fx.IsPlaying());
    EXPECT_GT(fx.ParticleCount(), 0u);
    EXPECT_LT(fx.PlaybackTime(), s.duration);
    // Stop without an argument only ends emission. The 20 frames after it make 1 s, longer than
    // the 0.5 s lifetime, so the remaining particles die by themselves.
    fx.Stop();
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_GT(fx.ParticleCount(), 0u);  // those alive fly on
    for (int i = 0; i < 20; ++i) scene.Step(0.05f);
    EXPECT_EQ(fx.ParticleCount(), 0u);
    fx.Play();
    fx.Stop(ParticleStop::StopEmittingAndClear);
    EXPECT_FALSE(fx.IsAlive());
}

TEST(ParticleEffectTest, SameSeedSameParticles) {
    auto run = [](std::uint64_t seed) {
        Scene scene;
        ParticleSettings s = OneShot();
        // Play on awake is off so that the seed is set before the first particle is made.
        s.playOnAwake = false;
        ParticleEffect& fx = scene.CreateObject("Fx").AddComponent<ParticleEffect>(s);
        fx.SetRandomSeed(seed);
        fx.Play();
        for (int i = 0; i < 10; ++i) scene.Step(0.05f);
        return fx.Particles();
    };
    const auto a = run(7), b = run(7), c = run(8);
    // Both asserts must come before the loop: it indexes b by the size of a, and with an empty a
    // it would pass without comparing anything.
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_NE(a[0].velocity, c[0].velocity);
}

TEST(ParticleEffectTest, TemplateCopiesPlayWhenCreatedAndStopWhenHidden) {
    const Template puff("Puff", [](GameObject& root) {
        ParticleSettings s = OneShot();
        // A life of 5 s outlasts the single 0.5 s step, so when IsAlive turns false below, the
        // hiding removed the particles and not their age.
        s.startLifetime = 5;
        root.AddComponent<ParticleEffect>(s).SetRandomSeed(3);
    });
    Scene scene;
    GameObject& copy = puff.Instantiate(scene, {0, 1, 0}, Quaternion::Identity);
    ParticleEffect& fx = *copy.GetComponent<ParticleEffect>();
    EXPECT_TRUE(fx.IsPlaying());
    scene.Step(0.5f);
    EXPECT_GT(fx.ParticleCount(), 0u);
    copy.SetActive(false);
    EXPECT_FALSE(fx.IsAlive());
    copy.SetActive(true);  // plays again from the start
    EXPECT_TRUE(fx.IsPlaying());
    EXPECT_FLOAT_EQ(fx.PlaybackTime(), 0);
}

TEST(ParticleEffectTest, BurstsRespectTheParticleLimit) {
    Scene scene;
    ParticleSettings s = OneShot();
    s.maxParticles = 5;
    s.playOnAwake = false;
    ParticleEffect& fx = scene.CreateObject("Fx").AddComponent<ParticleEffect>(s);
    // The two bursts ask for 3 + 4 = 7 with a limit of 5, so the second adds only 2. Emitting by
    // hand does not start the effect either.
    fx.Emit(3);
    fx.Emit(4);
    EXPECT_EQ(fx.ParticleCount(), 5u);
    EXPECT_FALSE(fx.IsPlaying());
}

TEST(ParticleEffectTest, RejectsImpossibleSettings) {
    struct Case {
        std::string field;
        ParticleSettings settings;
    };
    // Each case takes the default settings and spoils one field, so an error can be traced to that
    // field. Zero is already refused for duration and lifetime.
    std::vector<Case> cases(4);
    cases[0] = {"duration", {}};
    cases[0].settings.duration = 0;
    cases[1] = {"emissionRate", {}};
    cases[1].settings.emissionRate = -1;
    cases[2] = {"startLifetime", {}};
    cases[2].settings.startLifetime = 0;
    cases[3] = {"maxParticles", {}};
    cases[3].settings.maxParticles = -1;
    Scene scene;
    ParticleEffect& fx = scene.CreateObject("Fx").AddComponent<ParticleEffect>();
    for (const auto& c : cases) ui_test::ExpectArgumentError([&] { fx.SetSettings(c.settings); }, c.field);
}

// Lines ----------------------------------------------------------------------------------------

TEST(LineRendererTest, TwoPointsByDefaultAndLocalPointsFollowTheObject) {
    Scene scene;
    GameObject& go = scene.CreateObject("Guide");
    go.GetTransform().SetPosition({10, 0, 0});
    LineRenderer& line = go.AddComponent<LineRenderer>();
    EXPECT_EQ(line.PositionCount(), 2u);
    line.SetPosition(0, {1, 2, 3});
    line.SetPosition(1, {4, 5, 6});
    ExpectNear(line.WorldPosition(1), {4, 5, 6}, 0);
    // Switching the space does not convert the stored points, it only changes how they are read:
    // (1, 2, 3) now counts from the object at x = 10 and gives (11, 2, 3).
    line.SetUseWorldSpace(false);
    ExpectNear(line.WorldPosition(0), {11, 2, 3}, 1e-5f);
    line.SetWidths(0.5f, 0.1f);
    EXPECT_FLOAT_EQ(line.EndWidth(), 0.1f);
}

TEST(LineRendererTest, RejectsFewerThanTwoPointsAndBadIndices) {
    Scene scene;
    LineRenderer& line = scene.CreateObject("Line").AddComponent<LineRenderer>();
    ui_test::ExpectArgumentError([&] { line.SetPositionCount(1); }, "count");
    ui_test::ExpectArgumentError([&] { line.SetPositions({{0, 0, 0}}); }, "positions");
    // Index 2 is one past the two default points. The same index becomes valid below, once the
    // count is 3.
    ui_test::ExpectArgumentError([&] { line.SetPosition(2, {}); }, "index");
    ui_test::ExpectArgumentError([&] { line.SetWidth(-1); }, "width");
    line.SetPositionCount(3);
    line.SetPosition(2, {1, 1, 1});
    EXPECT_EQ(line.GetPosition(2), (Vector3{1, 1, 1}));
}

}  // namespace
