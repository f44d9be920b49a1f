// Every setting of one network's analysis in one table: the reading's (which
// weights are edges, whether arcs are read) here, the references' and
// measures' from engine/settings.h, in the order the program's --help shows
// them. The program's options, the interpreters' reader of named settings,
// the front ends' keyword lists and the shard merge are made from it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/network.h"
#include "engine/settings.h"
#include "graphio/graphfile.h"

namespace smallworld::graphio {

// What an analysis of one network is asked: how weights become edges and
// the references' and measures' settings.
struct AnalysisSettings {
    EdgeRule rule;
    engine::ReferenceSettings engine;
};

using AnalysisSetting = engine::Setting<AnalysisSettings>;

// Every setting, by its place in --help.
const std::vector<AnalysisSetting>& analysisSettings();

// The row of a setting's name, or null.
const AnalysisSetting* findSetting(std::string_view name);

// "--lattice-references" of "lattice_references".
std::string optionName(const AnalysisSetting& setting);

// A setting's value as text: a whole number, "true"/"false", a choice's
// name, a number written shortest; "" for a Number the rule does not hold.
std::string valueText(const AnalysisSetting& setting, const AnalysisSettings& settings);

// The first conflict among settings (the engine's, and the reading's:
// density and threshold both, a spanning tree of arcs, transpose without
// directed); given as in engine::engineConflict.
engine::SettingConflict settingConflict(const AnalysisSettings& settings, const std::function<bool(const char*)>& given);

// Settings given that this analysis would not heed, each as the front end
// spells a conflict: "{0} does nothing without {1}".
std::vector<engine::SettingConflict> unheededSettings(const AnalysisSettings& settings,
                                                      const std::function<bool(const char*)>& given);

}  // namespace smallworld::graphio
