' Prints the version of the file the argument names, as the platform reads it from the file.
WScript.Echo CreateObject("Scripting.FileSystemObject").GetFileVersion(WScript.Arguments(0))
