# The driver package folders beside the program, each with a note naming the vendor's file
# that belongs there: the vendor's installers are not ours to ship, in the zip or the .deb.
# stage_driver_package_folders(STAGE NEWLINE_STYLE): the folders and notes under STAGE.
function(stage_driver_package_folders stage newline_style)
  set(driver_ja "この製品のドライバー")
  set(driver_en "the driver it installs")
  set(runtime_ja "ドライバーが必要とするこのランタイム")
  set(runtime_en "this runtime, which the driver needs")
  # folder, vendor file, vendor package, what it installs (driver or runtime)
  set(folders
    "ODBC/VC2015-2019Runtime/@bits@|VC_redist_@bits@.exe|Microsoft Visual C++ 2015-2019 Redistributable (@bits@)|runtime"
    "ODBC/ODBC17/@bits@|msodbcsql.msi|Microsoft ODBC Driver 17 for SQL Server (@bits@)|driver"
    "SNAC/100SP3/@bits@|sqlncli.msi|Microsoft SQL Server 2008 Native Client, SP3 (@bits@)|driver"
    "SNAC/90SP4/@bits@|sqlncli.msi|Microsoft SQL Server 2005 Native Client, SP4 (@bits@)|driver")
  foreach(bits x86 x64)
    foreach(entry IN LISTS folders)
      string(REPLACE "@bits@" "${bits}" entry "${entry}")
      string(REPLACE "|" ";" fields "${entry}")
      list(GET fields 0 folder)
      list(GET fields 1 VENDOR_FILE)
      list(GET fields 2 VENDOR_PACKAGE)
      list(GET fields 3 kind)
      set(VENDOR_NEED_JA "${${kind}_ja}")
      set(VENDOR_NEED_EN "${${kind}_en}")
      configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/package_note.txt.in" "${stage}/${folder}/README.txt"
                     @ONLY NEWLINE_STYLE ${newline_style})
    endforeach()
  endforeach()
endfunction()
