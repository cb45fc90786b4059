<#
.SYNOPSIS
  How much is in a directory tree, directory by directory, with Pallwick.Tricks: the same report as
  tree-report.vbs, in PowerShell.

.DESCRIPTION
  For DIR (default: the current directory) and every directory below it, prints the number of files
  and their summed size, then the totals, then any failure Pallwick reported. Hidden and system files
  and directories are left out, as Pallwick's listings leave them out.

  PowerShell is a 64-bit host: register the x64 Pallwick.dll with %windir%\System32\regsvr32.exe
  (for the 32-bit Windows PowerShell (x86), the x86 DLL with %windir%\SysWOW64\regsvr32.exe).
  Pallwick records failures in ErrorNum, ErrorDesc and ErrorSrc instead of throwing, so the script
  clears ErrorNum before each call and looks at it afterwards. PowerShell passes every argument by
  value, so Pallwick's rewriting of path arguments never reaches the script's variables: the script
  trims the trailing separator itself to match the entries Pallwick makes.

  For Windows. Exit code: 0 without failures, 1 with failures, 2 for bad arguments, 3 when Pallwick is
  not registered for this host's bitness.

.EXAMPLE
  powershell -ExecutionPolicy Bypass -File tree-report.ps1 C:\Data
#>
param([string]$Directory = '.')

function Show-Usage {
  Write-Output 'Usage: powershell -File tree-report.ps1 [DIR]'
  Write-Output '  For DIR (default: the current directory) and every directory below it, prints the number'
  Write-Output '  of files and their summed size in bytes, then the totals and any failures.'
  exit 2
}

if ($args.Count -gt 0 -or $Directory -in '/?', '-?', '/help', '-h', '--help', '') { Show-Usage }
if (-not (Test-Path -LiteralPath $Directory -PathType Container)) {
  Write-Output "Not a directory: $Directory"
  Show-Usage
}
$root = (Resolve-Path -LiteralPath $Directory).ProviderPath
# Pallwick removes one trailing separator from a path argument ("C:\" becomes "C:"); so do we.
if ($root -match '[\\/]$') { $root = $root.Substring(0, $root.Length - 1) }

try {
  $tricks = New-Object -ComObject Pallwick.Tricks
} catch {
  $bits = if ([Environment]::Is64BitProcess) { '64' } else { '32' }
  Write-Output "Pallwick.Tricks cannot be created: register the $bits-bit Pallwick.dll for this $bits-bit host."
  exit 3
}

$failures = New-Object System.Collections.Generic.List[string]
# Remembers the failure a Pallwick call left in the error properties, then clears them for the next.
function Register-Failure([string]$Operation) {
  if ($tricks.ErrorNum -ne 0) {
    $failures.Add("${Operation}: ErrorNum $($tricks.ErrorNum), $($tricks.ErrorDesc) ($($tricks.ErrorSrc))")
  }
  $tricks.ErrorNum = 0
}

# The summed size of the files directly in $Dir. GetProperties gives a directory's sum as text
# (" 1250"); a directory carrying further attributes is described like a file instead, and then its
# files are added up one by one (each an Int32, or a Double from 2 GiB on).
function Get-DirectorySize([string]$Dir, $Files) {
  [void]$tricks.GetProperties($Dir)
  Register-Failure "GetProperties $Dir"
  $size = $tricks.ThisItem.ItemSize
  if ($size -is [string]) { return [double]($size.Trim()) }
  $total = [double]0
  foreach ($file in $Files) {
    [void]$tricks.GetProperties($file)
    Register-Failure "GetProperties $file"
    $size = $tricks.ThisItem.ItemSize
    if ($size -is [int] -or $size -is [double]) { $total += $size }
  }
  return $total
}

$tricks.ErrorNum = 0
# The start directory, then every directory below it, parents before their children.
[void]$tricks.DirScanRecursive($root)
Register-Failure 'DirScanRecursive'
$dirs = New-Object System.Collections.Generic.List[string]
$dirs.Add($root)
foreach ($dir in $tricks.DirList) { $dirs.Add([string]$dir) }

# Every file of the tree, grouped by the directory it is in.
[void]$tricks.FileScanRecursive($root, '*.*')
Register-Failure 'FileScanRecursive'
$filesByDir = New-Object 'System.Collections.Generic.Dictionary[string,System.Collections.Generic.List[string]]' ([StringComparer]::OrdinalIgnoreCase)
foreach ($dir in $dirs) { $filesByDir[$dir] = New-Object System.Collections.Generic.List[string] }
foreach ($entry in $tricks.FileList) {
  $file = [string]$entry
  $parent = $file.Substring(0, $file.LastIndexOf('\'))
  if ($filesByDir.ContainsKey($parent)) { $filesByDir[$parent].Add($file) }
}

Write-Output "Tree report for $root"
Write-Output ''
Write-Output '   Files        Bytes  Directory'
$totalFiles = 0
$totalBytes = [double]0
foreach ($dir in $dirs) {
  $files = $filesByDir[$dir]
  $size = Get-DirectorySize $dir $files
  $totalFiles += $files.Count
  $totalBytes += $size
  Write-Output ('{0,8}{1,13:0}  .{2}' -f $files.Count, $size, $dir.Substring($root.Length))
}
Write-Output '   -----  -----------'
Write-Output ('Total {0,2} files {1,6:0} bytes in {2} directories' -f $totalFiles, $totalBytes, $dirs.Count)

if ($failures.Count -eq 0) {
  Write-Output 'No failures reported'
} else {
  Write-Output 'Failures reported through ErrorNum:'
  foreach ($failure in $failures) { Write-Output "  $failure" }
  exit 1
}
