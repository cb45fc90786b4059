@echo off
rem Unregisters the builds of Pallwick.dll in this folder, as register.cmd registered them. Run it from
rem an elevated prompt before deleting or moving the folder.
call "%~dp0register.cmd" /u
