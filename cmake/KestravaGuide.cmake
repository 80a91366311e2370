# The operator's guide, docs/使用说明.md, rendered into one HTML page with its
# screenshots inside (tools/render-guide.py, python3-markdown), for both
# programs' packages: the .deb installs it under /usr/share/doc/kestrava, the
# Windows installers beside kestrava.exe.
#   kestrava_add_guide(TARGET OUTPUT SOURCE_DIR)
function(kestrava_add_guide target output source_dir)
  file(GLOB pictures ${source_dir}/docs/*.png)
  add_custom_command(
    OUTPUT ${output}
    # Debian's own Python, which python3-markdown is installed for.
    COMMAND /usr/bin/python3 ${source_dir}/tools/render-guide.py
      ${source_dir}/docs/使用说明.md ${output}
    DEPENDS ${source_dir}/docs/使用说明.md ${source_dir}/tools/render-guide.py ${pictures}
    COMMENT "Rendering the guide 使用说明.html"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
