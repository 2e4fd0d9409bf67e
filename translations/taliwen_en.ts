<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>tw</name>
    <message>
        <location filename="../skin/history.h" line="+28"/>
        <source>загрузку картинки</source>
        <translation>loading the picture</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>загрузку кнопки</source>
        <translation>loading the button</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>выбор кнопки</source>
        <translation>choice of button</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>вид кнопок</source>
        <translation>button look</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>перемещение</source>
        <translation>move</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>осветление значков</source>
        <translation>lightening the icons</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>цвет текста</source>
        <translation>text colour</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>цвет таймера</source>
        <translation>timer colour</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>правку картинки</source>
        <translation>picture edit</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>открытие проекта</source>
        <translation>opening the project</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>открытие скина</source>
        <translation>opening the skin</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>новый проект</source>
        <translation>new project</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>восстановление проекта</source>
        <translation>project recovery</translation>
    </message>
    <message>
        <location filename="../cli/command_line.cpp" line="+108"/>
        <source>Файл &quot;%1&quot; - это входной файл команды &quot;%2&quot;: запись уничтожила бы его; ничего не записано, выберите другое имя</source>
        <translation>The file &quot;%1&quot; is the command&apos;s input file &quot;%2&quot;: writing would destroy it; nothing was written, choose another name</translation>
    </message>
    <message>
        <location line="+87"/>
        <source>эта справка</source>
        <translation>this help</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>%1 (taliwen %2: как пользоваться)</source>
        <translation>%1 (taliwen %2: usage)</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>Неизвестная команда &quot;%1&quot;; команды: %2 (taliwen --help: как пользоваться)</source>
        <translation>Unknown command &quot;%1&quot;; commands: %2 (taliwen --help: usage)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Неизвестная команда &quot;%1&quot; (может быть, %2?); команды: %3 (taliwen --help: как пользоваться)</source>
        <translation>Unknown command &quot;%1&quot; (did you mean %2?); commands: %3 (taliwen --help: usage)</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Использование:</source>
        <translation>Usage:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Параметры:</source>
        <translation>Options:</translation>
    </message>
    <message>
        <location line="+12"/>
        <source> (обязателен)</source>
        <translation> (required)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>«--» кончает параметры: всё после него - аргументы, даже если начинается с «-».</source>
        <translation>&quot;--&quot; ends the options: everything after it is an argument, even when it begins with &quot;-&quot;.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Использование:
  taliwen [ПРОЕКТ.taliwen]
      открыть окно редактора (и в нём проект)
</source>
        <translation>Usage:
  taliwen [PROJECT.taliwen]
      open the editor&apos;s window (and the project in it)
</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>  taliwen -h, --help  эта справка
  taliwen --version   версия программы
  taliwen --lang ru|en ...  язык сообщений (без него: выбранный в окне, затем LANGUAGE и LANG)

-o, --output ПУТЬ: куда команда пишет. Параметры каждой команды: taliwen help КОМАНДА
или taliwen КОМАНДА --help. Каждый параметр задаётся один раз; «--» кончает параметры.

Команда не пишет поверх файла, который читает. Ошибки выводятся в стандартный поток
ошибок, код завершения при ошибке 1; недописанных файлов не остаётся.
</source>
        <translation>  taliwen -h, --help  this help
  taliwen --version   the program&apos;s version
  taliwen --lang ru|en ...  the language of the messages (without it: the one chosen in the window, then LANGUAGE and LANG)

-o, --output PATH: where the command writes. The options of each command: taliwen help COMMAND
or taliwen COMMAND --help. Each option is given once; &quot;--&quot; ends the options.

A command never writes over a file it reads. Errors go to standard error,
the exit status on an error is 1; no half-written file is left.
</translation>
    </message>
    <message>
        <location line="+45"/>
        <location line="+19"/>
        <source>Параметр %1 не ждёт значения</source>
        <translation>The option %1 takes no value</translation>
    </message>
    <message>
        <location line="-11"/>
        <source>Неизвестный параметр %1 у команды %2 (её параметры: %3--help)</source>
        <translation>Unknown option %1 of the command %2 (its options: %3--help)</translation>
    </message>
    <message>
        <location line="+9"/>
        <location line="+42"/>
        <source>После %1 нужно значение</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <location line="-38"/>
        <location line="+35"/>
        <source>Параметр %1 задан дважды</source>
        <translation>The option %1 is given twice</translation>
    </message>
    <message>
        <location line="-31"/>
        <source>%1 не ждёт других аргументов (лишний: %2)</source>
        <translation>%1 takes no other arguments (one too many: %2)</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+4"/>
        <source>%1 ждёт %2</source>
        <translation>%1 needs %2</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Неизвестный язык &quot;%1&quot;: --lang ждёт ru или en</source>
        <translation>Unknown language &quot;%1&quot;: --lang takes ru or en</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>--from-skin не сочетается с --background и --button</source>
        <translation>--from-skin does not go with --background and --button</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>--button ждёт stop, play, back или forward, знак = и картинку</source>
        <translation>--button needs stop, play, back or forward, the sign = and a picture</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Кнопка %1 задана дважды</source>
        <translation>The button %1 is given twice</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>предупреждение: имя проекта &quot;%1&quot; не кончается на .taliwen; окно и файловый менеджер узнают проект по этому окончанию</source>
        <translation>warning: the project name &quot;%1&quot; does not end in .taliwen; the window and the file manager know a project by that ending</translation>
    </message>
    <message>
        <location line="+18"/>
        <source> или </source>
        <translation> or </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 ждёт %2, а не &quot;%3&quot;</source>
        <translation>%1 takes %2, not &quot;%3&quot;</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>--time ждёт время вида М:СС, например 1:23, а не &quot;%1&quot;</source>
        <translation>--time takes a time as M:SS, such as 1:23, not &quot;%1&quot;</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>--progress ждёт долю от 0 до 1, например 0.4, а не &quot;%1&quot;</source>
        <translation>--progress takes a fraction from 0 to 1, such as 0.4, not &quot;%1&quot;</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>--zoom ждёт целое от 1 до %1, а не &quot;%2&quot;</source>
        <translation>--zoom takes a whole number from 1 to %1, not &quot;%2&quot;</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>export ПРОЕКТ.taliwen [-o ПАПКА]</source>
        <translation>export PROJECT.taliwen [-o FOLDER]</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>записать siemens_iw.png и siemens_iw.txt проекта, как «Сохранить»
(без -o: в папку Files программы); называет записанные файлы</source>
        <translation>write the project&apos;s siemens_iw.png and siemens_iw.txt, as &quot;Save&quot; does
(without -o: into the program&apos;s Files folder); names the files written</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+9"/>
        <source>один проект</source>
        <translation>one project</translation>
    </message>
    <message>
        <location line="-8"/>
        <location line="+9"/>
        <source>ПАПКА</source>
        <translation>FOLDER</translation>
    </message>
    <message>
        <location line="-9"/>
        <source>папка (она должна быть), куда записать пару файлов скина</source>
        <translation>the folder (it must exist) to write the skin&apos;s pair of files into</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>package ПРОЕКТ.taliwen --player ПАПКА -o ФАЙЛ.SIS</source>
        <translation>package PROJECT.taliwen --player FOLDER -o FILE.SIS</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>собрать пакет, как «Сохранить sis»; ПАПКА хранит файлы плеера;
пакет пишется под именем ФАЙЛ.SIS как есть, а в папку - как ПРОЕКТ.SIS</source>
        <translation>build the package, as &quot;Save sis&quot; does; FOLDER holds the player&apos;s files;
the package is written under the name FILE.SIS as it is, into a folder as PROJECT.SIS</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>папка с файлами плеера (Mp3Player.app и другими)</source>
        <translation>the folder with the player&apos;s files (Mp3Player.app and the others)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ФАЙЛ.SIS</source>
        <translation>FILE.SIS</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>имя пакета, или папка, в которую его записать</source>
        <translation>the package&apos;s name, or the folder to write it into</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>new [--background КАРТИНКА] [--button stop|play|back|forward=КАРТИНКА]...
              -o ПРОЕКТ.taliwen</source>
        <translation>new [--background PICTURE] [--button stop|play|back|forward=PICTURE]...
              -o PROJECT.taliwen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>new --from-skin ФАЙЛ -o ПРОЕКТ.taliwen</source>
        <translation>new --from-skin FILE -o PROJECT.taliwen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>создать проект из картинок (JPEG, PNG, WebP, HEIC, GIF, TIFF или BMP), как кнопки окна, или из готового скина:
siemens_iw.txt или siemens_iw.png (с парным файлом рядом) или пакета .SIS с ними</source>
        <translation>make a project from pictures (JPEG, PNG, WebP, HEIC, GIF, TIFF or BMP), as the window&apos;s buttons do, or from a finished skin:
siemens_iw.txt or siemens_iw.png (with its pair beside it) or a .SIS package holding them</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>КАРТИНКА</source>
        <translation>PICTURE</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>картинка фона, как «Загрузить картинку»</source>
        <translation>the background picture, as &quot;Load picture&quot; takes it</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>КНОПКА=КАРТИНКА</source>
        <translation>BUTTON=PICTURE</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>картинка кнопки (stop, play, back, forward), как «Загрузить кнопку»</source>
        <translation>a button&apos;s picture (stop, play, back, forward), as &quot;Load button&quot; takes it</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ФАЙЛ</source>
        <translation>FILE</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>готовый скин: siemens_iw.txt, siemens_iw.png или пакет .SIS</source>
        <translation>a finished skin: siemens_iw.txt, siemens_iw.png or a .SIS package</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ПРОЕКТ.taliwen</source>
        <translation>PROJECT.taliwen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>файл проекта, который записать</source>
        <translation>the project file to write</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>preview ФАЙЛ [--play СОСТОЯНИЕ] [--highlight КНОПКА] [--shuffle] [--repeat] [--arrows]
              [--text ТЕКСТ] [--time М:СС] [--progress ДОЛЯ] [--zoom N] -o КАРТИНКА.png</source>
        <translation>preview FILE [--play STATE] [--highlight BUTTON] [--shuffle] [--repeat] [--arrows]
              [--text TEXT] [--time M:SS] [--progress FRACTION] [--zoom N] -o PICTURE.png</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>нарисовать экран плеера из пары файлов скина (siemens_iw.txt или siemens_iw.png
с парным файлом рядом, или пакета .SIS): игровое поле листа (176 x 144) и над ним
картинки листа в местах, которые задаёт описание; не эмуляция телефона</source>
        <translation>draw the player&apos;s screen from a skin&apos;s pair of files (siemens_iw.txt or siemens_iw.png
with its pair beside it, or a .SIS package): the sheet&apos;s play area (176 x 144) and over it
the sheet&apos;s pictures at the places the description gives; no emulation of the phone</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>один скин</source>
        <translation>one skin</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>СОСТОЯНИЕ</source>
        <translation>STATE</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>кнопка Play в состоянии playpause, play, pause, playpause-red, play-red или pause-red</source>
        <translation>the Play button in the state playpause, play, pause, playpause-red, play-red or pause-red</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>КНОПКА</source>
        <translation>BUTTON</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>подсвеченная кнопка: none, play, stop, back или forward</source>
        <translation>the highlighted button: none, play, stop, back or forward</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>отметка shuffle</source>
        <translation>the shuffle mark</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>отметка repeat</source>
        <translation>the repeat mark</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>стрелки списка</source>
        <translation>the list arrows</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ТЕКСТ</source>
        <translation>TEXT</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>название песни цветом tracknamecolour в поле trackname (замена шрифта 3)</source>
        <translation>the song&apos;s name in tracknamecolour in the trackname field (a stand-in for font 3)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>М:СС</source>
        <translation>M:SS</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>время цветом tracktimecolour в поле time (замена шрифта 19)</source>
        <translation>the time in tracktimecolour in the time field (a stand-in for font 19)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ДОЛЯ</source>
        <translation>FRACTION</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>полоса прогресса от 0 до 1 в поле trackbar (простая рамка)</source>
        <translation>the progress bar from 0 to 1 in the trackbar field (a plain frame)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>увеличение, целое от 1 до 16 (без сглаживания)</source>
        <translation>the zoom, a whole number from 1 to 16 (no smoothing)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>КАРТИНКА.png</source>
        <translation>PICTURE.png</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>файл картинки PNG, который записать</source>
        <translation>the PNG picture file to write</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>player-files ПАКЕТ.SIS [--replace]</source>
        <translation>player-files PACKAGE.SIS [--replace]</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>взять из пакета файлы плеера в папку MP3_Player программы;
другие файлы с теми же именами заменяются только с --replace</source>
        <translation>take the player&apos;s files out of a package into the program&apos;s MP3_Player folder;
other files of the same names are replaced only with --replace</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>один пакет</source>
        <translation>one package</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>заменять файлы плеера в папке, которые отличаются от файлов пакета</source>
        <translation>replace the player&apos;s files in the folder that differ from the package&apos;s</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>help [КОМАНДА]</source>
        <translation>help [COMMAND]</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>справка о команде (то же, что taliwen КОМАНДА --help), без команды - эта справка</source>
        <translation>help on a command (the same as taliwen COMMAND --help); without a command, this help</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>одну команду</source>
        <translation>one command</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Папки &quot;%1&quot; нет</source>
        <translation>There is no folder &quot;%1&quot;</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Папка не подходит: %1</source>
        <translation>The folder will not do: %1</translation>
    </message>
    <message>
        <location line="+11"/>
        <location line="+46"/>
        <location line="+49"/>
        <location line="+23"/>
        <source>Записано: %1</source>
        <translation>Written: %1</translation>
    </message>
    <message>
        <location line="-104"/>
        <source>Папки с файлами плеера &quot;%1&quot; нет</source>
        <translation>There is no folder &quot;%1&quot; with the player&apos;s files</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Папка с файлами плеера не подходит: %1</source>
        <translation>The folder with the player&apos;s files will not do: %1</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>В папку &quot;%1&quot; нельзя войти</source>
        <translation>The folder &quot;%1&quot; cannot be entered</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Пакет не создан: сборка прервана</source>
        <translation>The package was not made: the build was interrupted</translation>
    </message>
    <message>
        <location line="+51"/>
        <source>Чтобы заменить их, добавьте --replace.</source>
        <translation>To replace them, add --replace.</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Замечание: %1</source>
        <translation>Note: %1</translation>
    </message>
    <message>
        <location line="+13"/>
        <location line="+6"/>
        <source>После %1 ничего не нужно</source>
        <translation>Nothing goes after %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Неизвестный параметр %1</source>
        <translation>Unknown option %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Лишние аргументы: окно открывает один проект</source>
        <translation>Too many arguments: the window opens one project</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>нет дисплея для окна (не заданы DISPLAY и WAYLAND_DISPLAY); команды без окна: taliwen --help</source>
        <translation>no display for the window (neither DISPLAY nor WAYLAND_DISPLAY is set); the commands without a window: taliwen --help</translation>
    </message>
    <message>
        <location line="+16"/>
        <location filename="../platform/error.cpp" line="+31"/>
        <location filename="../skin/project_file.cpp" line="+56"/>
        <source>не хватает памяти</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <location filename="../skin/drag.h" line="+17"/>
        <source>Координаты<byte value="xd"/>объекта</source>
        <translation>Object<byte value="xd"/>position</translation>
    </message>
    <message>
        <location filename="../skin/model.h" line="+101"/>
        <source>Информация о названии песни</source>
        <translation>Song title information</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Информация о файле</source>
        <translation>File information</translation>
    </message>
    <message>
        <location line="+0"/>
        <source> Время песни </source>
        <translation> Song time </translation>
    </message>
    <message>
        <location filename="../skin/session.h" line="+33"/>
        <source>Сохранить изменения в проекте?</source>
        <translation>Save the changes to the project?</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Файл изменён другой программой. Заменить его?</source>
        <translation>The file was changed by another program. Replace it?</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Файл открыт в другой копии программы. Заменить его?</source>
        <translation>The file is open in another copy of the program. Replace it?</translation>
    </message>
    <message>
        <location filename="../assets/work_folders.cpp" line="+48"/>
        <source>Рабочие папки не подготовлены: %1</source>
        <translation>The working folders are not ready: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../skin/session.cpp" line="+23"/>
        <source>Рабочие папки ещё не подготовлены</source>
        <translation>The working folders are not ready yet</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Не удалось создать рабочую папку %1: %2</source>
        <translation>Could not make the working folder %1: %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Рабочая папка %1 является символической ссылкой</source>
        <translation>The working folder %1 is a symbolic link</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Рабочая папка %1 не является папкой</source>
        <translation>The working folder %1 is not a folder</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Рабочая папка %1 принадлежит другому пользователю</source>
        <translation>The working folder %1 belongs to another user</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Рабочая папка %1 доступна для записи другим пользователям</source>
        <translation>The working folder %1 can be written by other users</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Заняты все рабочие папки, от %1 до %2: в них работают другие копии программы</source>
        <translation>All the working folders, from %1 to %2, are taken: other copies of the program work in them</translation>
    </message>
    <message>
        <location line="+107"/>
        <location line="+5"/>
        <source>Не удалось войти в папку &quot;%1&quot;: %2</source>
        <translation>Could not enter the folder &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <location filename="../export/package_build.cpp" line="+84"/>
        <source>Пакет не собрать: нет файлов плеера (%1). Скопируйте их с телефона (папка e:\system\apps\Mp3Player\) в папку &quot;%2&quot;</source>
        <translation>The package cannot be built: the player&apos;s files are missing (%1). Copy them from the phone (the folder e:\system\apps\Mp3Player\) into the folder &quot;%2&quot;</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Не удалось скопировать:</source>
        <translation>Could not copy:</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Пакет не создан. %1</source>
        <translation>The package was not made. %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Пакет не создан. Программа %1 не запустилась: %2</source>
        <translation>The package was not made. The program %1 did not start: %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Создаётся пакет...</source>
        <translation>Building the package...</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+13"/>
        <location line="+5"/>
        <source>Пакет не создан!</source>
        <translation>The package was not made!</translation>
    </message>
    <message>
        <location line="-16"/>
        <source>Пакет не создан: %1. %2</source>
        <translation>The package was not made: %1. %2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Программа makesis ничего не сообщила</source>
        <translation>The program makesis said nothing</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Сообщения программы makesis:</source>
        <translation>The messages of the program makesis:</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Пакет не создан: программа makesis не закончила работу за %1 с и остановлена</source>
        <translation>The package was not made: the program makesis did not finish within %1 s and was stopped</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>программа makesis остановлена сигналом %1</source>
        <translation>the program makesis was stopped by signal %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>программа makesis завершилась с кодом %1</source>
        <translation>the program makesis ended with the code %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>программа makesis завершилась, не создав MP3.SIS</source>
        <translation>the program makesis ended without making MP3.SIS</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>MP3.SIS, записанный программой makesis, не является целым пакетом (%1)</source>
        <translation>MP3.SIS, as the program makesis wrote it, is not a whole package (%1)</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Пакет создан, но не скопирован. %1</source>
        <translation>The package was made but not copied. %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Пакет создан, но не скопирован. %1. Он сохранён в %2</source>
        <translation>The package was made but not copied. %1. It is kept in %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Файл сохранен!</source>
        <translation>File saved!</translation>
    </message>
    <message>
        <location filename="../export/package_check.cpp" line="+37"/>
        <source>файл изменился во время проверки</source>
        <translation>the file changed while it was checked</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>неверная контрольная сумма файла</source>
        <translation>wrong checksum of the file</translation>
    </message>
    <message>
        <location filename="../export/paint_launch.cpp" line="+35"/>
        <source>ни %1</source>
        <translation>%1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Не удалось запустить графический редактор: не найден %1, ни xdg-open. Установите один из них: sudo apt install kolourpaint</source>
        <translation>Could not start a paint program: none of %1 or xdg-open was found. Install one of them: sudo apt install kolourpaint</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Не удалось запустить графический редактор</source>
        <translation>Could not start the paint program</translation>
    </message>
    <message>
        <location filename="../export/sheet_png_writer.cpp" line="+71"/>
        <location line="+10"/>
        <source>Не удалось сжать картинку для PNG</source>
        <translation>Could not compress the picture for PNG</translation>
    </message>
    <message>
        <location filename="../export/skin_export.cpp" line="+32"/>
        <source>Скин ещё не создан: сохранять нечего</source>
        <translation>The skin is not made yet: there is nothing to save</translation>
    </message>
    <message>
        <location filename="../import/description_text.cpp" line="+31"/>
        <source>в строке %1 не число</source>
        <translation>the line %1 has something that is not a number</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>в строке %1 число вне допустимых пределов</source>
        <translation>the line %1 has a number out of range</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>в строке %1 слишком много чисел</source>
        <translation>the line %1 has too many numbers</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Описание скина %1 не подходит: %2</source>
        <translation>The skin description %1 will not do: %2</translation>
    </message>
    <message>
        <location line="+17"/>
        <location filename="../skin/project_file.cpp" line="+313"/>
        <location line="+79"/>
        <source>слишком большой файл</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>строка %1 не вида &quot;ключ: числа&quot;</source>
        <translation>the line %1 is not of the form &quot;key: numbers&quot;</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Строка описания %1 программе не известна и не сохраняется.</source>
        <translation>The description line %1 is unknown to the program and is not kept.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>в строке %1 %2 чисел вместо %3</source>
        <translation>the line %1 has %2 numbers instead of %3</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>строка &quot;%1:&quot; дважды</source>
        <translation>the line &quot;%1:&quot; is there twice</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>нет строки &quot;%1:&quot;</source>
        <translation>there is no line &quot;%1:&quot;</translation>
    </message>
    <message>
        <location filename="../import/player_files.cpp" line="+63"/>
        <source>Пакет &quot;%1&quot; слишком велик для пакета плеера</source>
        <translation>The package &quot;%1&quot; is too large for a package of the player</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Файлы плеера MP3 лежат не в самом пакете &quot;%1&quot;, а во вложенном в него пакете: возьмите их из того пакета</source>
        <translation>The MP3 player&apos;s files are not in the package &quot;%1&quot; itself but in a package inside it: take them from that package</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Файлы плеера MP3 лежат не в самом пакете &quot;%1&quot;, а во вложенном в него пакете &quot;%2&quot;: возьмите их из того пакета</source>
        <translation>The MP3 player&apos;s files are not in the package &quot;%1&quot; itself but in the package &quot;%2&quot; inside it: take them from that package</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>В пакете &quot;%1&quot; нет файлов плеера MP3 (e:\system\apps\Mp3Player\...)</source>
        <translation>The package &quot;%1&quot; has no files of the MP3 player (e:\system\apps\Mp3Player\...)</translation>
    </message>
    <message>
        <location line="+61"/>
        <source>В папке MP3_Player уже есть другие файлы плеера: %1. Заменить их файлами из пакета?</source>
        <translation>The MP3_Player folder already has other player files: %1. Replace them with the package&apos;s?</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Файлы плеера из пакета: найдены %1</source>
        <translation>The player&apos;s files from the package: found %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>; нет в пакете: %1</source>
        <translation>; not in the package: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>; уже были в папке такими же: %1</source>
        <translation>; already in the folder as they are: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>; оставлены прежние: %1</source>
        <translation>; the old ones kept: %1</translation>
    </message>
    <message>
        <location filename="../import/sheet_png.cpp" line="+49"/>
        <source>Картинка PNG</source>
        <translation>The PNG picture</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Картинка PNG &quot;%1&quot;</source>
        <translation>The PNG picture &quot;%1&quot;</translation>
    </message>
    <message>
        <location line="+8"/>
        <location line="+4"/>
        <source>Не хватает памяти для чтения картинки PNG</source>
        <translation>Not enough memory to read the PNG picture</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>%1 обрезана: файл кончается раньше картинки</source>
        <translation>%1 is cut short: the file ends before the picture</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 повреждена (libpng: %2)</source>
        <translation>%1 is damaged (libpng: %2)</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Файл не является картинкой PNG</source>
        <translation>The file is not a PNG picture</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Файл &quot;%1&quot; не является картинкой PNG</source>
        <translation>The file &quot;%1&quot; is not a PNG picture</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 слишком велика для листа скина</source>
        <translation>%1 is too large for a skin sheet</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>%1 размером %2 x %3 точек не лист скина: лист скина 176 x 229</source>
        <translation>%1 of %2 x %3 pixels is not a skin sheet: a skin sheet is 176 x 229</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>%1 не читается: неожиданный формат строк</source>
        <translation>%1 cannot be read: an unexpected row format</translation>
    </message>
    <message>
        <location filename="../import/sis_package.cpp" line="+25"/>
        <source>Пакет &quot;%1&quot; сделан для Symbian OS 9 и новее: плеер этого телефона (Symbian OS 6.1) такие пакеты не берёт</source>
        <translation>The package &quot;%1&quot; is made for Symbian OS 9 and later: this phone&apos;s player (Symbian OS 6.1) does not take such packages</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Файл &quot;%1&quot; — не установочный пакет Symbian OS 6 (.SIS): %2</source>
        <translation>The file &quot;%1&quot; is not a Symbian OS 6 installation package (.SIS): %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Пакет &quot;%1&quot; повреждён: %2; файл обрезан — скачайте его заново</source>
        <translation>The package &quot;%1&quot; is damaged: %2; the file is cut short, download it again</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Пакет &quot;%1&quot; повреждён: %2</source>
        <translation>The package &quot;%1&quot; is damaged: %2</translation>
    </message>
    <message>
        <location line="+69"/>
        <source>Пакет &quot;%1&quot; слишком велик: больше %2 МБ</source>
        <translation>The package &quot;%1&quot; is too large: more than %2 MB</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>нет копии %1 записи файла</source>
        <translation>the file record has no copy %1</translation>
    </message>
    <message>
        <location line="+28"/>
        <location filename="../tools/makesis/sis_format.cpp" line="+151"/>
        <source>данные файла выходят за конец файла</source>
        <translation>a file&apos;s data runs past the end of the file</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>длины файла &quot;%1&quot; не сходятся</source>
        <translation>the lengths of the file &quot;%1&quot; do not agree</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Файл &quot;%1&quot; в пакете &quot;%2&quot; слишком велик: %3 байт, а допустимо не больше %4 МБ</source>
        <translation>The file &quot;%1&quot; in the package &quot;%2&quot; is too large: %3 bytes, and at most %4 MB is allowed</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>данные файла &quot;%1&quot; не распаковываются</source>
        <translation>the data of the file &quot;%1&quot; cannot be unpacked</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Не хватает памяти для распаковки</source>
        <translation>Not enough memory to unpack</translation>
    </message>
    <message>
        <location filename="../platform/error.cpp" line="-17"/>
        <source>нет такого файла</source>
        <translation>no such file</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../skin/autosave.cpp" line="+118"/>
        <source>нет доступа</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../skin/autosave.cpp" line="+3"/>
        <source>нет места на диске</source>
        <translation>no space left on the disk</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>исчерпана дисковая квота</source>
        <translation>the disk quota is used up</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../skin/autosave.cpp" line="-2"/>
        <source>файловая система только для чтения</source>
        <translation>read-only file system</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>это папка, а не файл</source>
        <translation>it is a folder, not a file</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>часть пути не является папкой</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>такой файл уже есть</source>
        <translation>such a file exists already</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>слишком длинное имя</source>
        <translation>the name is too long</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>слишком много символических ссылок в пути</source>
        <translation>too many symbolic links in the path</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>открыто слишком много файлов</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ошибка ввода-вывода на диске</source>
        <translation>input/output error on the disk</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>файл слишком велик</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>файл занят</source>
        <translation>the file is busy</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>файлы лежат на разных дисках</source>
        <translation>the files are on different disks</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>нет такого устройства</source>
        <translation>no such device</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>файл не является программой</source>
        <translation>the file is not a program</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>слишком длинная командная строка</source>
        <translation>the command line is too long</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>система временно не может выполнить запрос</source>
        <translation>the system cannot do it for the moment</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>недопустимый запрос</source>
        <translation>invalid request</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>системная ошибка %1</source>
        <translation>system error %1</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>%1 — это файл, а не папка</source>
        <translation>%1 is a file, not a folder</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>%1 — это не папка</source>
        <translation>%1 is not a folder</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>папки %1 нет</source>
        <translation>there is no folder %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>, и её нельзя создать: %1</source>
        <translation>, and it cannot be made: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>, и её нельзя создать: нет доступа к папке %1</source>
        <translation>, and it cannot be made: no access to the folder %1</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Не удалось открыть файл &quot;%1&quot;: %2</source>
        <translation>Could not open the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Не удалось записать файл &quot;%1&quot;: %2</source>
        <translation>Could not write the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Не удалось открыть файл &quot;%1&quot;: не обычный файл</source>
        <translation>Could not open the file &quot;%1&quot;: not a regular file</translation>
    </message>
    <message>
        <location filename="../platform/lock.cpp" line="+31"/>
        <source>Файл блокировки %1 является символической ссылкой</source>
        <translation>The lock file %1 is a symbolic link</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+4"/>
        <source>Не удалось открыть файл блокировки %1: %2</source>
        <translation>Could not open the lock file %1: %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Файл блокировки %1 не является обычным файлом</source>
        <translation>The lock file %1 is not a regular file</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Файл блокировки %1 принадлежит другому пользователю</source>
        <translation>The lock file %1 belongs to another user</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Не удалось заблокировать файл %1: %2</source>
        <translation>Could not lock the file %1: %2</translation>
    </message>
    <message>
        <location filename="../platform/process.cpp" line="+68"/>
        <source>Программа %1 не найдена. Где искали: %2папки из PATH</source>
        <translation>The program %1 was not found. Looked in: %2the folders of PATH</translation>
    </message>
    <message>
        <location filename="../platform/safe_save.cpp" line="+47"/>
        <source>Файл &quot;%1&quot; не сохранён: слишком длинная цепочка символических ссылок</source>
        <translation>The file &quot;%1&quot; was not saved: too long a chain of symbolic links</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Файл &quot;%1&quot; не сохранён: под этим именем папка</source>
        <translation>The file &quot;%1&quot; was not saved: a folder has that name</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Файл &quot;%1&quot; не сохранён: это не обычный файл</source>
        <translation>The file &quot;%1&quot; was not saved: it is not a regular file</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Файл &quot;%1&quot; не сохранён: он защищён от записи</source>
        <translation>The file &quot;%1&quot; was not saved: it is write-protected</translation>
    </message>
    <message>
        <location filename="../raster/bitmap.cpp" line="+23"/>
        <location filename="../raster/bmp.cpp" line="+402"/>
        <location filename="../raster/picture_rows.cpp" line="+31"/>
        <location line="+112"/>
        <source>Картинка слишком велика</source>
        <translation>The picture is too large</translation>
    </message>
    <message>
        <location filename="../raster/jpeg.cpp" line="+34"/>
        <source>Файл JPEG обрезан: картинка в нём не вся</source>
        <translation>The JPEG file is cut short: the picture in it is not whole</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>Картинка JPEG %1 x %2 точек слишком велика: для её чтения нужно больше %3 МБ памяти</source>
        <translation>The JPEG picture of %1 x %2 pixels is too large: reading it needs more than %3 MB of memory</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Картинка JPEG %1 x %2 точек слишком велика: для её чтения нужно %3 МБ памяти, а допустимо не больше %4 МБ</source>
        <translation>The JPEG picture of %1 x %2 pixels is too large: reading it needs %3 MB of memory, and at most %4 MB is allowed</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Файл JPEG пуст</source>
        <translation>The JPEG file is empty</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Файл не является картинкой JPEG: он начинается с байтов %1 %2</source>
        <translation>The file is not a JPEG picture: it begins with the bytes %1 %2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Картинки JPEG с точностью %1 бит на отсчёт не поддерживаются</source>
        <translation>JPEG pictures of %1 bits a sample are not supported</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Этот способ сжатия JPEG не поддерживается (маркер SOF %1)</source>
        <translation>This kind of JPEG compression is not supported (SOF marker %1)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Арифметическое кодирование JPEG не поддерживается</source>
        <translation>JPEG arithmetic coding is not supported</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Картинка JPEG слишком велика</source>
        <translation>The JPEG picture is too large</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>В файле JPEG нет картинки</source>
        <translation>The JPEG file has no picture</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>В файле JPEG слишком много цветовых каналов: %1</source>
        <translation>The JPEG file has too many colour channels: %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+280"/>
        <source>Цветовое пространство этого файла JPEG не поддерживается</source>
        <translation>The colour space of this JPEG file is not supported</translation>
    </message>
    <message>
        <location line="-278"/>
        <source>Не хватает памяти для чтения картинки JPEG</source>
        <translation>Not enough memory to read the JPEG picture</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Ошибка чтения файла JPEG</source>
        <translation>Error reading the JPEG file</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Файл JPEG повреждён (ошибка libjpeg %1)</source>
        <translation>The JPEG file is damaged (libjpeg error %1)</translation>
    </message>
    <message>
        <location line="+292"/>
        <source>Картинка JPEG слишком велика: %1 x %2 точек</source>
        <translation>The JPEG picture is too large: %1 x %2 pixels</translation>
    </message>
    <message>
        <location filename="../raster/text.cpp" line="+120"/>
        <source>Файл шрифта %1 не годится (%2); переустановите пакет fonts-wine</source>
        <translation>The font file %1 will not do (%2); reinstall the package fonts-wine</translation>
    </message>
    <message>
        <location line="+48"/>
        <location line="+34"/>
        <source>FreeType не может его открыть</source>
        <translation>FreeType cannot open it</translation>
    </message>
    <message>
        <location line="-31"/>
        <source>в нём нет растровых начертаний</source>
        <translation>it has no bitmap strikes</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>в нём нет таблицы символов</source>
        <translation>it has no character map</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Файла шрифта %1 нет; установите пакет fonts-wine</source>
        <translation>There is no font file %1; install the package fonts-wine</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Не удалось запустить библиотеку шрифтов FreeType</source>
        <translation>Could not start the FreeType font library</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>в нём нет шрифтов</source>
        <translation>it has no fonts</translation>
    </message>
    <message>
        <location filename="../skin/autosave.cpp" line="+4"/>
        <source>на месте папки стоит файл</source>
        <translation>a file stands in the folder&apos;s place</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>на месте папки стоит символическая ссылка</source>
        <translation>a symbolic link stands in the folder&apos;s place</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Автосохранение не ведётся: нет домашней папки</source>
        <translation>No autosave: there is no home folder</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Автосохранение не ведётся: папку &quot;%1&quot; нельзя создать (%2)</source>
        <translation>No autosave: the folder &quot;%1&quot; cannot be made (%2)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Автосохранение не ведётся: &quot;%1&quot; не папка</source>
        <translation>No autosave: &quot;%1&quot; is not a folder</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Автосохранение не ведётся: в папке &quot;%1&quot; нельзя создать файл (%2)</source>
        <translation>No autosave: no file can be made in the folder &quot;%1&quot; (%2)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Автосохранение не ведётся: папку &quot;%1&quot; нельзя заблокировать</source>
        <translation>No autosave: the folder &quot;%1&quot; cannot be locked</translation>
    </message>
    <message>
        <location line="+132"/>
        <source>Автосохранение &quot;%1&quot; не прочитано и не отложено (%2)</source>
        <translation>The autosave &quot;%1&quot; was neither read nor set aside (%2)</translation>
    </message>
    <message>
        <location filename="../skin/cmd_button_set.cpp" line="+37"/>
        <source>Кнопка загружена!</source>
        <translation>Button loaded!</translation>
    </message>
    <message>
        <location filename="../skin/cmd_colors.cpp" line="+35"/>
        <source>Цвет текста изменен!</source>
        <translation>Text colour changed!</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Цвет таймера изменен!</source>
        <translation>Timer colour changed!</translation>
    </message>
    <message>
        <location filename="../skin/cmd_import_picture.cpp" line="+39"/>
        <source>Картинка загружена!</source>
        <translation>Picture loaded!</translation>
    </message>
    <message>
        <location filename="../skin/cmd_lighten.cpp" line="+39"/>
        <source>Значки действия стали светлее!</source>
        <translation>The action icons are lighter now!</translation>
    </message>
    <message>
        <location filename="../skin/description_state.cpp" line="+48"/>
        <source>Строка %1 не сохраняется: программа всегда пишет &quot;%2&quot;.</source>
        <translation>The line %1 is not kept: the program always writes &quot;%2&quot;.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>прямоугольник &quot;%1:&quot; не соответствует ни одному положению объекта</source>
        <translation>the rectangle &quot;%1:&quot; matches no place of the object</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>объект %1 выходит за игровое поле</source>
        <translation>the object %1 goes beyond the play area</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>объекты накладываются друг на друга</source>
        <translation>objects lie over each other</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>цвет вне 0..255</source>
        <translation>a colour outside 0..255</translation>
    </message>
    <message>
        <location filename="../skin/document.cpp" line="+54"/>
        <source>Картинка %1 ещё не прочитана из рабочей папки</source>
        <translation>The picture %1 is not read from the working folder yet</translation>
    </message>
    <message>
        <location filename="../skin/drag.cpp" line="+16"/>
        <source>Координаты     X = %1<byte value="xd"/>объекта            Y = %2</source>
        <translation>Object      X = %1<byte value="xd"/>position      Y = %2</translation>
    </message>
    <message>
        <location line="+69"/>
        <location filename="../skin/nudge.cpp" line="+18"/>
        <source>Нельзя так близко друг к другу!</source>
        <translation>Not so close to each other!</translation>
    </message>
    <message>
        <location filename="../skin/player_view.cpp" line="+29"/>
        <source>▶‖ красная</source>
        <translation>▶‖ red</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>▶ красная</source>
        <translation>▶ red</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>‖ красная</source>
        <translation>‖ red</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>подсветка Play</source>
        <translation>Play highlight</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>подсветка Stop</source>
        <translation>Stop highlight</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>подсветка Back</source>
        <translation>Back highlight</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>подсветка Forward</source>
        <translation>Forward highlight</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>отметка Shuffle</source>
        <translation>Shuffle mark</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>отметка Repeat</source>
        <translation>Repeat mark</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>стрелка вверх</source>
        <translation>up arrow</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>стрелка вниз</source>
        <translation>down arrow</translation>
    </message>
    <message>
        <location line="+76"/>
        <source>Лист скина должен быть 176 x 229 точек, а он %1 x %2</source>
        <translation>A skin sheet must be 176 x 229 pixels, and this one is %1 x %2</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>полоса состояний кнопки Play</source>
        <translation>the strip of the Play button&apos;s states</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>полоса подсвеченных кнопок</source>
        <translation>the strip of highlighted buttons</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>полоса отметок</source>
        <translation>the strip of marks</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>белое поле, которое композиция не пишет</source>
        <translation>the white field the composition never writes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>белое за краем листа</source>
        <translation>white beyond the sheet&apos;s edge</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>с %1 по %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Это собственные картинки листа скина в местах, которые задаёт описание, а не эмуляция телефона: каждая картинка нарисована непрозрачной, левым верхним углом в первых двух числах своей строки. Название песни, время и полоса прогресса - простые заменители: шрифтов 3 и 19 и вида полосы в паре файлов нет, они нарисованы шрифтом MS Sans Serif и рамкой цвета таймера.</source>
        <translation>These are the skin sheet&apos;s own pictures at the places the description gives, not an emulation of the phone: each picture is drawn opaque, its top left corner at the first two numbers of its line. The song name, the time and the progress bar are plain stand-ins: fonts 3 and 19 and the bar&apos;s look are not in the pair of files, so they are drawn in MS Sans Serif and a frame of the timer&apos;s colour.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>В описании скина нет строки &quot;%1:&quot;</source>
        <translation>The skin description has no line &quot;%1:&quot;</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>В строке описания %1 меньше %2 чисел</source>
        <translation>The description line %1 has fewer than %2 numbers</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>Увеличение должно быть от 1 до %1, а не %2</source>
        <translation>The zoom must be from 1 to %1, not %2</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>состояние кнопки Play</source>
        <translation>the Play button&apos;s state</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>поле %1</source>
        <translation>the field %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>слева на %1 столб.</source>
        <translation>on the left by %1 col.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>сверху на %1 строк</source>
        <translation>at the top by %1 rows</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>справа на %1 столб.</source>
        <translation>on the right by %1 col.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>снизу на %1 строк</source>
        <translation>at the bottom by %1 rows</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Строка %1: %2 (%3 x %4 с точки %5, %6) выходит за игровое поле листа (176 x 144) %7; на экране будет только её часть внутри.</source>
        <translation>The line %1: %2 (%3 x %4 from the point %5, %6) goes beyond the sheet&apos;s play area (176 x 144) %7; the screen shows only its part inside.</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Строки %1 и %2: %3 и %4 перекрываются (столбцы %5, строки %6), а плеер рисует их вместе.</source>
        <translation>The lines %1 and %2: %3 and %4 overlap (columns %5, rows %6), and the player draws them together.</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Строка %1: контраст цвета с фоном под %2 %3:1, меньше 3:1 - текст будет трудно прочесть.</source>
        <translation>The line %1: the colour&apos;s contrast with the background under %2 is %3:1, less than 3:1 - the text will be hard to read.</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>%1 из %2 строк вырезаны из строк листа %3: %4</source>
        <translation>%1 of %2 rows are cut from the sheet&apos;s rows %3: %4</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 из %2 столбцов вырезаны за краем листа: %3</source>
        <translation>%1 of %2 columns are cut beyond the sheet&apos;s edge: %3</translation>
    </message>
    <message>
        <location filename="../skin/project_file.cpp" line="-421"/>
        <location line="+421"/>
        <source>Файл проекта повреждён: %1</source>
        <translation>The project file is damaged: %1</translation>
    </message>
    <message>
        <location line="-395"/>
        <source>это не архив zip</source>
        <translation>it is not a zip archive</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>файл повреждён (не сходится контрольная сумма)</source>
        <translation>the file is damaged (the checksum does not agree)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>в архиве два файла с одним именем</source>
        <translation>the archive has two files of the same name</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>неизвестный способ сжатия</source>
        <translation>an unknown compression method</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>архив зашифрован</source>
        <translation>the archive is encrypted</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>файл повреждён</source>
        <translation>the file is damaged</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>%1: размер не совпадает</source>
        <translation>%1: the size does not agree</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>%1, строка %2: не число</source>
        <translation>%1, line %2: not a number</translation>
    </message>
    <message>
        <location line="+34"/>
        <location line="+7"/>
        <location line="+5"/>
        <location line="+95"/>
        <source>%1, строка %2: имя файла</source>
        <translation>%1, line %2: the file name</translation>
    </message>
    <message>
        <location line="-69"/>
        <source>объекты вне экрана или друг на друге</source>
        <translation>objects off the screen or on each other</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Автосохранение не записано: имя &quot;%1&quot;</source>
        <translation>The autosave was not written: the name &quot;%1&quot;</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1: не текст</source>
        <translation>%1: not text</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>не проект Taliwen</source>
        <translation>not a Taliwen project</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Проект записан версией формата %1, эта программа знает версию %2</source>
        <translation>The project is written in format version %1; this program knows version %2</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>%1, строка %2: неизвестный ключ</source>
        <translation>%1, line %2: an unknown key</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1, строка %2: ключ %3 дважды</source>
        <translation>%1, line %2: the key %3 twice</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1, строка %2: имя автосохранения</source>
        <translation>%1, line %2: the autosave&apos;s name</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>нет ключа %1</source>
        <translation>no key %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ключ %1: не столько чисел</source>
        <translation>the key %1: the wrong count of numbers</translation>
    </message>
    <message>
        <location line="+25"/>
        <location line="+9"/>
        <location line="+8"/>
        <location line="+4"/>
        <location line="+9"/>
        <source>Проект не записан: %1</source>
        <translation>The project was not written: %1</translation>
    </message>
    <message>
        <location line="-3"/>
        <source>Проект не записан: нет рабочего файла %1</source>
        <translation>The project was not written: the working file %1 is missing</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+7"/>
        <source>Проект не записан: не хватает памяти</source>
        <translation>The project was not written: out of memory</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>не те файлы в архиве</source>
        <translation>the wrong files in the archive</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>запись %1</source>
        <translation>entry %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>лишний файл &quot;%1&quot;</source>
        <translation>an extra file &quot;%1&quot;</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>в архиве два файла с одним именем &quot;%1&quot;</source>
        <translation>the archive has two files named &quot;%1&quot;</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1: метод сжатия</source>
        <translation>%1: the compression method</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1: шифр</source>
        <translation>%1: encryption</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1: слишком большой</source>
        <translation>%1: too large</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>%1: картинка не того размера</source>
        <translation>%1: a picture of the wrong size</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1: не картинка BMP</source>
        <translation>%1: not a BMP picture</translation>
    </message>
    <message>
        <location filename="../skin/session.cpp" line="+12"/>
        <source>%d.%m.%Y в %H:%M</source>
        <translation>%Y-%m-%d at %H:%M</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Проект &quot;%1&quot; открыт в другой копии программы. Открыть его и здесь?</source>
        <translation>The project &quot;%1&quot; is open in another copy of the program. Open it here too?</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Проект нельзя сохранить в папку &quot;%1&quot;: в ней программа хранит свои автосохранения. Выберите другую папку (окно сохранения откроется в папке документов)</source>
        <translation>The project cannot be saved in the folder &quot;%1&quot;: the program keeps its autosaves there. Choose another folder (the save dialog opens in the documents folder)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Прошлый запуск программы закончился, не сохранив изменения (записаны %1). Восстановить их?</source>
        <translation>The program&apos;s last run ended without saving its changes (written %1). Recover them?</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Прошлый запуск программы закончился, не сохранив изменения в проекте %1 (записаны %2). Восстановить их?</source>
        <translation>The program&apos;s last run ended without saving its changes to the project %1 (written %2). Recover them?</translation>
    </message>
    <message>
        <location line="+76"/>
        <source>Автосохранение от %1 не прочитано (%2). Файл сохранён как &quot;%3&quot;</source>
        <translation>The autosave of %1 could not be read (%2). The file is kept as &quot;%3&quot;</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>Проект %1 открыт и в другой копии программы.</source>
        <translation>The project %1 is open in another copy of the program too.</translation>
    </message>
    <message>
        <location line="+157"/>
        <source>Скин открыт: %1</source>
        <translation>Skin opened: %1</translation>
    </message>
    <message>
        <location line="+83"/>
        <source> - без имени</source>
        <translation> - untitled</translation>
    </message>
    <message>
        <location line="+3"/>
        <source> (автосохранение не работает)</source>
        <translation> (autosave is not working)</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>Автосохранение снова работает.</source>
        <translation>Autosave works again.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Автосохранение не удалось: %1</source>
        <translation>Autosave failed: %1</translation>
    </message>
    <message>
        <location filename="../skin/sheet_recovery.cpp" line="+149"/>
        <source>У всех четырёх кнопок одна картинка (&quot;Одинаковый вид кнопок&quot;): она собрана из четырёх кнопок, прозрачны те её точки, где кнопки на листе различаются.</source>
        <translation>All four buttons have one picture (&quot;Same look for buttons&quot;): it is put together from the four buttons, transparent where the buttons on the sheet differ.</translation>
    </message>
    <message>
        <location line="+75"/>
        <source>Картинка &quot;Buttonall.bmp&quot; в листе не участвует (у каждой кнопки свой вид): взята стандартная.</source>
        <translation>The picture &quot;Buttonall.bmp&quot; is not in the sheet (each button has its own look): the stock one is taken.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Картинки &quot;Button1.bmp&quot; - &quot;Button4.bmp&quot; в листе не участвуют (у кнопок одинаковый вид): взяты стандартные.</source>
        <translation>The pictures &quot;Button1.bmp&quot; - &quot;Button4.bmp&quot; are not in the sheet (the buttons look the same): the stock ones are taken.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Кнопка %1 не стандартная, и какие её точки прозрачны, по листу не узнать (под ними виден тот же фон): она взята непрозрачной, кроме левой нижней точки.</source>
        <translation>The button %1 is not the stock one, and the sheet cannot tell which of its pixels are transparent (the same background shows under them): it is taken opaque but for its bottom left pixel.</translation>
    </message>
    <message>
        <location line="+132"/>
        <source>Значки %1 и %2 не стандартные: собраны по тем точкам, где лист показывает их над кнопкой.</source>
        <translation>The icons %1 and %2 are not the stock ones: they are put together from the pixels where the sheet shows them over the button.</translation>
    </message>
    <message>
        <location line="+112"/>
        <source>Значок кнопки Play %1 не стандартный: собран по спрайтам её состояний, там, где они отличаются от кнопки.</source>
        <translation>The Play button&apos;s icon %1 is not the stock one: it is put together from the sprites of its states, where they differ from the button.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Значки кнопки Play %1 не стандартные: собраны по спрайтам её состояний, там, где они отличаются от кнопки.</source>
        <translation>The Play button&apos;s icons %1 are not the stock ones: they are put together from the sprites of its states, where they differ from the button.</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>Картинка %1 не стандартная: прозрачны те её точки, где полоса значков показывает фон.</source>
        <translation>The picture %1 is not the stock one: it is transparent where the strip of icons shows the background.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Строки 0-55 фоновой картинки (видны над листом) в лист скина не входят: они заполнены повтором строки 56.</source>
        <translation>Rows 0-55 of the background picture (seen above the sheet) are not in the skin sheet: they are filled by repeating row 56.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Под непрозрачными точками кнопок и их значков фон не виден ни в одной части листа: он заполнен по соседним точкам (точек: %1).</source>
        <translation>Under the opaque pixels of the buttons and their icons the background shows nowhere on the sheet: it is filled from the pixels around (pixels: %1).</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Полоса прогресса (&quot;Column.bmp&quot;) в лист не входит: взята стандартная.</source>
        <translation>The progress bar (&quot;Column.bmp&quot;) is not in the sheet: the stock one is taken.</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>Лист скина должен быть 176 x 229 точек</source>
        <translation>A skin sheet must be 176 x 229 pixels</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Лист сделан не этой программой или изменён после: точек, которые она не может составить так же, %1; после сохранения они будут другими.</source>
        <translation>The sheet was not made by this program or was changed after: pixels it cannot compose the same way: %1; after saving they will differ.</translation>
    </message>
    <message>
        <location filename="../skin/skin_import.cpp" line="+43"/>
        <source>Лист скина %1: %2</source>
        <translation>The skin sheet %1: %2</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Рядом с файлом &quot;%1&quot; нет %2 &quot;%3&quot;: скин - это пара siemens_iw.png и siemens_iw.txt</source>
        <translation>Beside the file &quot;%1&quot; there is no %2 &quot;%3&quot;: a skin is the pair siemens_iw.png and siemens_iw.txt</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+8"/>
        <source>Файл &quot;%1&quot; слишком велик для скина</source>
        <translation>The file &quot;%1&quot; is too large for a skin</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>В пакете &quot;%1&quot; нет скина: пары siemens_iw.png и siemens_iw.txt в папке skins</source>
        <translation>The package &quot;%1&quot; has no skin: the pair siemens_iw.png and siemens_iw.txt in the skins folder</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Скин в пакете &quot;%1&quot; слишком велик</source>
        <translation>The skin in the package &quot;%1&quot; is too large</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&quot;siemens_iw.txt&quot; из пакета &quot;%1&quot;</source>
        <translation>&quot;siemens_iw.txt&quot; of the package &quot;%1&quot;</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&quot;siemens_iw.png&quot; из пакета &quot;%1&quot;</source>
        <translation>&quot;siemens_iw.png&quot; of the package &quot;%1&quot;</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>описания</source>
        <translation>description</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Файл &quot;%1&quot; не открыть как скин: это не описание скина, не картинка PNG и не пакет .SIS</source>
        <translation>The file &quot;%1&quot; cannot be opened as a skin: it is no skin description, no PNG picture and no .SIS package</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>картинки</source>
        <translation>picture</translation>
    </message>
    <message>
        <location filename="../tools/makesis/sis_format.cpp" line="-73"/>
        <source>файл пуст</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>пакет Symbian OS 9, а не Symbian OS 6</source>
        <translation>a Symbian OS 9 package, not Symbian OS 6</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>в заголовке нет UID пакета Symbian</source>
        <translation>the header has no Symbian package UID</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>файл короче заголовка пакета (%1 байт)</source>
        <translation>the file is shorter than a package header (%1 bytes)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>неверная контрольная сумма UID</source>
        <translation>wrong UID checksum</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>в пакете нет ни одного языка</source>
        <translation>the package has no language</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+7"/>
        <source>список языков выходит за конец файла</source>
        <translation>the list of languages runs past the end of the file</translation>
    </message>
    <message>
        <location line="-6"/>
        <location line="+21"/>
        <source>строка пакета выходит за конец файла</source>
        <translation>a package line runs past the end of the file</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>запись файла выходит за конец файла</source>
        <translation>a file record runs past the end of the file</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>неизвестный вид файла %1</source>
        <translation>an unknown file type %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>имя файла выходит за конец файла</source>
        <translation>a file name runs past the end of the file</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>путь файла выходит за конец файла</source>
        <translation>a file path runs past the end of the file</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>путь файла нечётной длины</source>
        <translation>a file path of odd length</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>тип MIME выходит за конец файла</source>
        <translation>a MIME type runs past the end of the file</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>у файла без сжатия записаны разные длины: %1 и %2 байт</source>
        <translation>an uncompressed file has two different lengths: %1 and %2 bytes</translation>
    </message>
    <message>
        <location line="+9"/>
        <location line="+6"/>
        <source>список вариантов выходит за конец файла</source>
        <translation>the list of options runs past the end of the file</translation>
    </message>
    <message>
        <location line="-4"/>
        <source>слишком много вариантов (%1, а бывает не больше %2)</source>
        <translation>too many options (%1, and there are at most %2)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>текст варианта выходит за конец файла</source>
        <translation>an option&apos;s text runs past the end of the file</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+1"/>
        <source>условие выходит за конец файла</source>
        <translation>a condition runs past the end of the file</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>неизвестная запись вида %1</source>
        <translation>an unknown record of type %1</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>зависимость выходит за конец файла</source>
        <translation>a dependency runs past the end of the file</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>имя зависимости выходит за конец файла</source>
        <translation>a dependency&apos;s name runs past the end of the file</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>список возможностей выходит за конец файла</source>
        <translation>the list of capabilities runs past the end of the file</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+1"/>
        <source>имя пакета выходит за конец файла</source>
        <translation>the package name runs past the end of the file</translation>
    </message>
    <message>
        <location filename="../raster/gif.cpp" line="+69"/>
        <source>В файле %1 нет картинки: в GIF нет ни одного кадра</source>
        <translation>The file %1 has no picture: the GIF has no frame</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Файл %1 повреждён: у картинки GIF нет палитры</source>
        <translation>The file %1 is damaged: the GIF picture has no palette</translation>
    </message>
    <message>
        <location line="+45"/>
        <source>Файл %1 обрезан: картинка GIF в нём не вся</source>
        <translation>The file %1 is cut short: the GIF picture in it is not whole</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Не хватает памяти для чтения картинки GIF из файла %1</source>
        <translation>Not enough memory to read the GIF picture of the file %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Файл %1 повреждён: картинку GIF в нём не прочесть</source>
        <translation>The file %1 is damaged: its GIF picture cannot be read</translation>
    </message>
    <message>
        <location filename="../raster/heif.cpp" line="+119"/>
        <source>Файл %1 обрезан: картинка HEIF в нём не вся</source>
        <translation>The file %1 is cut short: the HEIF picture in it is not whole</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Картинка HEIF в файле %1 слишком велика</source>
        <translation>The HEIF picture in the file %1 is too large</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+10"/>
        <location line="+24"/>
        <source>Не хватает памяти для чтения картинки HEIF из файла %1</source>
        <translation>Not enough memory to read the HEIF picture of the file %1</translation>
    </message>
    <message>
        <location line="-30"/>
        <source>Файл %1: такая картинка HEIF не поддерживается (%2)</source>
        <translation>The file %1: such a HEIF picture is not supported (%2)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Файл %1 повреждён: картинку HEIF в нём не прочесть (%2)</source>
        <translation>The file %1 is damaged: its HEIF picture cannot be read (%2)</translation>
    </message>
    <message>
        <location filename="../raster/picture_file.cpp" line="+73"/>
        <source>Файл %1 не является картинкой JPEG, PNG, WebP, HEIC, GIF, TIFF или BMP</source>
        <translation>The file %1 is not a JPEG, PNG, WebP, HEIC, GIF, TIFF or BMP picture</translation>
    </message>
    <message>
        <location filename="../raster/picture_rows.cpp" line="-100"/>
        <source>Картинка %1 в файле %2 слишком велика: %3 x %4 точек, для её чтения нужно %5 МБ памяти, а допустимо не больше %6 МБ</source>
        <translation>The %1 picture in the file %2 is too large: %3 x %4 pixels, reading it needs %5 MB of memory, and at most %6 MB is allowed</translation>
    </message>
    <message>
        <location filename="../raster/png_read.cpp" line="+62"/>
        <location line="+4"/>
        <source>Не хватает памяти для чтения картинки PNG из файла %1</source>
        <translation>Not enough memory to read the PNG picture of the file %1</translation>
    </message>
    <message>
        <location line="+83"/>
        <source>Файл %1 обрезан: картинка PNG в нём не вся</source>
        <translation>The file %1 is cut short: the PNG picture in it is not whole</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Файл %1 повреждён: картинку PNG в нём не прочесть (%2)</source>
        <translation>The file %1 is damaged: its PNG picture cannot be read (%2)</translation>
    </message>
    <message>
        <location filename="../raster/tiff.cpp" line="+102"/>
        <source>Файл %1 повреждён: картинку TIFF в нём не прочесть (её части делят одни и те же байты)</source>
        <translation>The file %1 is damaged: its TIFF picture cannot be read (its parts share the same bytes)</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Файл %1: такая картинка TIFF не поддерживается (%2)</source>
        <translation>The file %1: such a TIFF picture is not supported (%2)</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>Не хватает памяти для чтения картинки TIFF из файла %1</source>
        <translation>Not enough memory to read the TIFF picture of the file %1</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Файл %1 обрезан: картинка TIFF в нём не вся</source>
        <translation>The file %1 is cut short: the TIFF picture in it is not whole</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Файл %1 повреждён: картинку TIFF в нём не прочесть</source>
        <translation>The file %1 is damaged: its TIFF picture cannot be read</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Файл %1 повреждён: картинку TIFF в нём не прочесть (%2)</source>
        <translation>The file %1 is damaged: its TIFF picture cannot be read (%2)</translation>
    </message>
    <message>
        <location filename="../raster/webp.cpp" line="+27"/>
        <source>Файл %1 обрезан: картинка WebP в нём не вся</source>
        <translation>The file %1 is cut short: the WebP picture in it is not whole</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Не хватает памяти для чтения картинки WebP из файла %1</source>
        <translation>Not enough memory to read the WebP picture of the file %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Файл %1: такая картинка WebP не поддерживается</source>
        <translation>The file %1: such a WebP picture is not supported</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Файл %1 повреждён: картинку WebP в нём не прочесть</source>
        <translation>The file %1 is damaged: its WebP picture cannot be read</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Файл %1 слишком велик для картинки WebP</source>
        <translation>The file %1 is too large for a WebP picture</translation>
    </message>
</context>
<context>
    <name>tw::app::Dialogs</name>
    <message>
        <location filename="../app/project_dialogs.cpp" line="+15"/>
        <source>Проект Taliwen (*.taliwen)</source>
        <translation>Taliwen project (*.taliwen)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Открыть проект</source>
        <translation>Open project</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>Сохранить проект</source>
        <translation>Save project</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+31"/>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="-18"/>
        <source>Восстановить</source>
        <translation>Recover</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Позже</source>
        <translation>Later</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Заменить</source>
        <translation>Replace</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Сохранить как...</source>
        <translation>Save as...</translation>
    </message>
</context>
<context>
    <name>tw::app::Help</name>
    <message>
        <location filename="../app/help.cpp" line="+14"/>
        <source>Скин — это два файла, siemens_iw.png и siemens_iw.txt, которые «Сохранить» записывает в папку Files.

Способ 1. Скопируйте оба файла на карту памяти телефона в папку system/apps/Mp3Player/skins/ (на телефоне это e:\system\apps\Mp3Player\skins\), заменив прежние, и перезапустите плеер.

Способ 2. «Сохранить sis» собирает установочный пакет .SIS с плеером и новым скином. Отправьте его на телефон (кабелем, по Bluetooth или через карту памяти) и откройте на телефоне: он установится, как любая программа.</source>
        <translation>A skin is two files, siemens_iw.png and siemens_iw.txt, which &quot;Save&quot; writes into the Files folder.

Way 1. Copy both files to the phone&apos;s memory card into the folder system/apps/Mp3Player/skins/ (on the phone that is e:\system\apps\Mp3Player\skins\), replacing the old ones, and restart the player.

Way 2. &quot;Save sis&quot; builds a .SIS installation package with the player and the new skin. Send it to the phone (by cable, Bluetooth or on the memory card) and open it on the phone: it installs like any program.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Меню:
</source>
        <translation>Menu:
</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>
Объекты скина:
  щелчок левой кнопкой — выбрать объект (вокруг него пунктирная рамка)
  стрелки — сдвинуть выбранный объект на точку
  Shift+стрелки — сдвинуть на десять точек
  Esc — снять выбор
  перетаскивание мышью — поставить объект на новое место
  двойной щелчок по значку случайного порядка, повтора или стрелке списка — открыть его в графическом редакторе</source>
        <translation>
Skin objects:
  left click — select an object (a dotted frame around it)
  arrows — move the selected object by a pixel
  Shift+arrows — move it by ten pixels
  Esc — clear the selection
  dragging with the mouse — put an object in a new place
  double click on the shuffle or repeat mark or a list arrow — open it in a paint program</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Taliwen версия %1
Редактор скинов для MP3-плеера телефона Siemens SX1.

Автор программы Vantro специально для пользователей портала taliwen.example

Лицензия: GNU General Public License версии 3 или (по вашему выбору) любой более поздней (GPL-3.0-or-later). Программа распространяется без каких-либо гарантий.

Используются: Qt %2, libjpeg-turbo, zlib, FreeType, libzip.</source>
        <translation>Taliwen version %1
A skin editor for the MP3 player of the Siemens SX1 phone.

Made by Vantro especially for the users of the portal taliwen.example

Licence: GNU General Public License version 3 or (at your option) any later version (GPL-3.0-or-later). The program comes with no warranty of any kind.

Uses: Qt %2, libjpeg-turbo, zlib, FreeType, libzip.</translation>
    </message>
</context>
<context>
    <name>tw::app::PlayerViewWindow</name>
    <message>
        <location filename="../app/player_view_window.cpp" line="+31"/>
        <source>Как на телефоне</source>
        <translation>As on the phone</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Исполнитель - Песня</source>
        <translation>Artist - Song</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>как в игровом поле</source>
        <translation>as in the play area</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Кнопка Play (staterect)</source>
        <translation>Play button (staterect)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Подсвеченная кнопка</source>
        <translation>Highlighted button</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Отметки, текст, прогресс</source>
        <translation>Marks, text, progress</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Стрелки списка</source>
        <translation>List arrows</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Название песни</source>
        <translation>Song name</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Прогресс</source>
        <translation>Progress</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>&amp;Масштаб:</source>
        <translation>&amp;Zoom:</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Все картинки листа на своих местах</source>
        <translation>All the sheet&apos;s pictures in their places</translation>
    </message>
    <message>
        <location line="+133"/>
        <source>Замечаний к описанию нет.</source>
        <translation>No notes on the description.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Замечания к описанию:</source>
        <translation>Notes on the description:</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>Все картинки вырезаны из игрового поля.</source>
        <translation>All pictures are cut from the play area.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Вырезаны не из игрового поля:</source>
        <translation>Cut from outside the play area:</translation>
    </message>
</context>
<context>
    <name>tw::app::TForm1</name>
    <message>
        <location filename="../app/help.cpp" line="-18"/>
        <location filename="../app/project_menu.cpp" line="+104"/>
        <location line="+79"/>
        <source>Отменить</source>
        <translation>Undo</translation>
    </message>
    <message>
        <location line="+0"/>
        <location filename="../app/project_menu.cpp" line="-78"/>
        <location line="+80"/>
        <source>Повторить</source>
        <translation>Redo</translation>
    </message>
    <message>
        <location filename="../app/project_menu.cpp" line="-133"/>
        <source>Открыть скин</source>
        <translation>Open skin</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Скин (siemens_iw.txt siemens_iw.png *.sis *.SIS);;Все файлы (*)</source>
        <translation>Skin (siemens_iw.txt siemens_iw.png *.sis *.SIS);;All files (*)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Взять файлы плеера из пакета</source>
        <translation>Take the player&apos;s files from a package</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Пакет (*.sis *.SIS);;Все файлы (*)</source>
        <translation>Package (*.sis *.SIS);;All files (*)</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Новый проект</source>
        <translation>New project</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Открыть проект...</source>
        <translation>Open project...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Сохранить проект</source>
        <translation>Save project</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Сохранить проект как...</source>
        <translation>Save project as...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Открыть скин...</source>
        <translation>Open skin...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Взять файлы плеера из пакета...</source>
        <translation>Take player files from package...</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Выход</source>
        <translation>Quit</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Правка</source>
        <translation>Edit</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Вид</source>
        <translation>View</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Как на телефоне</source>
        <translation>As on the phone</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Язык / Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Как установить скин на телефон</source>
        <translation>How to install a skin on the phone</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Сочетания клавиш</source>
        <translation>Keyboard shortcuts</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <location line="+143"/>
        <source>Читается скин %1</source>
        <translation>Reading the skin %1</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Читается пакет %1</source>
        <translation>Reading the package %1</translation>
    </message>
    <message>
        <location filename="../app/tform1.cpp" line="+45"/>
        <source>Taliwen версия 1.39</source>
        <translation>Taliwen version 1.39</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>                Автор программы Vantro специально для пользователей портала</source>
        <translation>                Made by Vantro especially for the users of the portal</translation>
    </message>
    <message>
        <location line="+109"/>
        <source>Координаты расположения объектов</source>
        <translation>The objects&apos; coordinates</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>Одинаковый вид кнопок</source>
        <translation>Same look for buttons</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Выбор вида для кнопок</source>
        <translation>Choice of the buttons&apos; look</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Создать</source>
        <translation>Compose</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Загрузить картинку</source>
        <translation>Load picture</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Загрузить картинку для скина</source>
        <translation>Load a picture for the skin</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Загрузить кнопку</source>
        <translation>Load button</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Загрузить новую кнопку</source>
        <translation>Load a new button</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Сохранить sis</source>
        <translation>Save sis</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Сохранить созданный МП3</source>
        <translation>Save the MP3 player made</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Панель информации</source>
        <translation>Information panel</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Цвет текста</source>
        <translation>Text colour</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Изменение цвета информации</source>
        <translation>Change the information&apos;s colour</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Цвет таймера</source>
        <translation>Timer colour</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Изменение цвета таймера</source>
        <translation>Change the timer&apos;s colour</translation>
    </message>
    <message>
        <location line="+1"/>
        <source> Све
т
лее</source>
        <translation>Lig
ht
er</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Изменение яркости значков действия кнопок</source>
        <translation>Change the brightness of the buttons&apos; action icons</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+167"/>
        <source>Читается картинка %1</source>
        <translation>Reading the picture %1</translation>
    </message>
</context>
</TS>
