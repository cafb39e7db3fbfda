/*
 * Passes one channel's play, stop and status calls to the engine's audio backend, with Play
 * halting the channel before it starts the clip.
 */
#include "engine/audio/AudioSource.h"

#include "engine/Engine.h"

void AudioSource::Play() {
    if (!clip) return;
    AudioBackend& backend = Engine::Get().audio();
    backend.Stop(channel_);
    backend.Play(channel_, clip, loop, volume);
}

void AudioSource::Stop() { Engine::Get().audio().Stop(channel_); }

bool AudioSource::isPlaying() const { return clip && Engine::Get().audio().IsPlaying(channel_); }
