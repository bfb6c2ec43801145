# The hand-made files below resources/ (the build copies them); the generated placeholder art
# and sounds are listed in placeholders.json.
set(FARM_RESOURCE_FILES
  placeholders.json
  builtin/Localizations/ENGLISH.json
  builtin/Localizations/decompose_dictionary.json
  builtin/Templates/placeholder_map_object.json
  bundles/start/Templates/placeholder_barn.json
  bundles/start/Texts/bundle_info.txt
  bundles/main/Texts/bundle_info.txt)
