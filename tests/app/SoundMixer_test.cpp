// The window's sound: the mixer plays exactly the sources the scene says are playing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/SoundMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/AudioOutput.h"
#include "engine/ui/AudioSource.h"

namespace {

// Mixes the next stretch of sound into a scratch buffer and returns its largest absolute sample.
// Mixing also moves playback on, so a call can serve just to let time pass.
float Loudest(app::SoundMixer& mixer, int samples = 4096) {
    std::vector<float> out(static_cast<std::size_t>(samples));
    mixer.Mix(out.data(), samples);
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    return peak;
}

}  // namespace

TEST(SoundMixer, EveryClipTheStoreUsesExists) {
    app::SoundMixer mixer;
    for (const char* clip : {"footsteps", "till", "zone_open", "pickup"}) {
        // An assertion that ends the test here, because the next line dereferences the clip.
        ASSERT_NE(mixer.Clip(clip), nullptr) << clip;
        EXPECT_GT(mixer.Clip(clip)->samples.size(), 1000u) << clip;
    }
}

TEST(SoundMixer, PlaysWhileTheSourceIsActiveAndNotWhenMuted) {
    engine::LogCapture quiet;
    engine::Scene scene;
    engine::GameObject& till = scene.CreateObject("CashAudio");
    till.AddComponent<engine::AudioSource>("till");
    engine::GameObject& unknown = scene.CreateObject("Other");
    unknown.AddComponent<engine::AudioSource>("no such clip");
    auto& output = scene.Service<engine::AudioOutput>();
    app::SoundMixer mixer;

    // Scene changes reach the mixer through Update, so the test calls it after each change and
    // before listening.
    mixer.Update(output);
    EXPECT_EQ(mixer.VoiceCount(), 1u);  // an unknown clip is left silent
    EXPECT_GT(Loudest(mixer), 0.1f);

    output.SetMuted(true);
    mixer.Update(output);
    EXPECT_EQ(Loudest(mixer), 0.0f);
    // Unmuted first, so that the silence checked below comes from the inactive object and not from
    // the mute.
    output.SetMuted(false);

    till.SetActive(false);
    mixer.Update(output);
    EXPECT_EQ(mixer.VoiceCount(), 0u);
    EXPECT_EQ(Loudest(mixer), 0.0f);
}

TEST(SoundMixer, AOneShotEndsAndALoopGoesOn) {
    engine::Scene scene;
    scene.CreateObject("Till").AddComponent<engine::AudioSource>("till");
    auto& steps = scene.CreateObject("Footsteps").AddComponent<engine::AudioSource>("footsteps");
    steps.SetLoop(true);
    auto& output = scene.Service<engine::AudioOutput>();
    app::SoundMixer mixer;
    mixer.Update(output);
    // Only the passing of time matters here, so the peak is dropped.
    Loudest(mixer, app::SoundMixer::kSampleRate * 2);  // two seconds: the till is over
    // With the loop switched off, anything still heard would be the till, whose object stays
    // active; the Update below must not start it again.
    steps.GetGameObject().SetActive(false);
    mixer.Update(output);
    EXPECT_LT(Loudest(mixer), 1e-3f);  // the till rang once
    steps.GetGameObject().SetActive(true);
    steps.Play();
    mixer.Update(output);
    // Listens for a full second instead of the default 4096 samples, so a quiet stretch in the
    // loop is less likely to decide the peak.
    EXPECT_GT(Loudest(mixer, app::SoundMixer::kSampleRate), 0.1f);  // the loop goes round
}
