#pragma once
// Native builds: makes the skin text and the three images that Orvane.rc embeds in
// the Windows library findable through jt::platform::findResource, under the same
// names and types ("VORL_SKIN"/"SKIN_FILE", "VORL_BG", "HX_NOTE", "HX_METER"/"PNG_FILE").
// Runs on the thread that sets up tests or tools, before any skin is loaded; it adds
// entries to the platform's resource table (allocates) and never copies the bytes.
void registerOrvaneResources();
