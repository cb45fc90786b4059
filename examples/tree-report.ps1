<#
.SYNOPSIS
  For a directory and every directory below it, the number of files and their summed size, then the
  totals and any failures Pallwick reported.

.DESCRIPTION
  The same report as tree-report.vbs and tree-report.js, through Pallwick.Tricks from PowerShell.
  PowerShell is a 64-bit host: register the x64 Pallwick.dll with %windir%\System32\regsvr32.exe
  (in the 32-bit Windows PowerShell (x86), the x86 DLL registered with SysWOW64\regsvr32.exe).
  Hidden and system files and directories are left out, as Pallwick's listings leave them out.
  PowerShell passes every argument by value, so Pallwick's rewriting of path arguments never reaches
  the script's variables: the script trims the trailing separator itself to match Pallwick's entries.
  For Windows; exit code 0 without failures, 1 with failures, 2 for bad arguments, 3 when Pallwick is
  not registered.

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
  $t = New-Object -ComObject Pallwick.Tricks
} catch {
  $bits = if ([Environment]::Is64BitProcess) { '64' } else { '32' }
  Write-Output "Pallwick.Tricks cannot be created: register the $bits-bit Pallwick.dll for this $bits-bit host."
  exit 3
}

$failures = New-Object System.Collections.Generic.List[string]
# Runs one call with ErrorNum reset first, and keeps the failure it leaves (the last, if several).
function Invoke-Checked([string]$What, [scriptblock]$Call) {
  $t.ErrorNum = 0
  & $Call
  if ($t.ErrorNum -ne 0) { $failures.Add("${What}: $($t.ErrorNum) $($t.ErrorDesc)") }
}

# The directories: the start, then every directory below it in pre-order.
Invoke-Checked 'DirScanRecursive' { [void]$t.DirScanRecursive($root) }
$dirs = New-Object System.Collections.Generic.List[string]
$dirs.Add($root)
foreach ($d in $t.DirList) { $dirs.Add([string]$d) }
# Keyed as Pallwick keys directories: without regard to letter case.
$stats = New-Object 'System.Collections.Generic.Dictionary[string,object]' ([StringComparer]::OrdinalIgnoreCase)
foreach ($d in $dirs) { $stats[$d] = [pscustomobject]@{ Files = 0; Bytes = [double]0 } }

# The files of all of them, each counted in its own directory with its size.
Invoke-Checked 'FileScanRecursive' { [void]$t.FileScanRecursive($root, '*') }
foreach ($f in @($t.FileList)) {
  $file = [string]$f
  $dir = $file.Substring(0, $file.LastIndexOf('\'))
  if (-not $stats.ContainsKey($dir)) { continue }  # a directory that changed between the two listings
  $entry = $stats[$dir]
  $entry.Files++
  Invoke-Checked "GetProperties $file" { [void]$t.GetProperties($file) }
  # An Int32, or a Double for files of 2 GiB and more.
  $entry.Bytes += [double]$t.ThisItem.ItemSize
}

Write-Output "Tree report for $root"
Write-Output ('{0,8}{1,16}  {2}' -f 'Files', 'Bytes', 'Directory')
$totalFiles = 0
$totalBytes = [double]0
foreach ($d in $dirs) {
  $s = $stats[$d]
  $totalFiles += $s.Files
  $totalBytes += $s.Bytes
  Write-Output ('{0,8}{1,16:0}  {2}' -f $s.Files, $s.Bytes, $d)
}
Write-Output ('Total: {0} directories, {1} files, {2:0} bytes' -f $dirs.Count, $totalFiles, $totalBytes)
if ($failures.Count -eq 0) {
  Write-Output 'No failures reported.'
} else {
  Write-Output "Failures reported: $($failures.Count)"
  foreach ($x in $failures) { Write-Output "  $x" }
  exit 1
}
