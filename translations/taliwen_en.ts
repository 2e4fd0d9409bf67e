<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>QtSaveDialog</name>
    <message>
        <source>Все файлы (*)</source>
        <translation>All files (*)</translation>
    </message>
</context>
<context>
    <name>tw</name>
    <message>
        <source>загрузку картинки</source>
        <translation>loading the picture</translation>
    </message>
    <message>
        <source>загрузку кнопки</source>
        <translation>loading the button</translation>
    </message>
    <message>
        <source>выбор кнопки</source>
        <translation>choice of button</translation>
    </message>
    <message>
        <source>вид кнопок</source>
        <translation>button look</translation>
    </message>
    <message>
        <source>перемещение</source>
        <translation>move</translation>
    </message>
    <message>
        <source>осветление значков</source>
        <translation>lightening the icons</translation>
    </message>
    <message>
        <source>цвет текста</source>
        <translation>text colour</translation>
    </message>
    <message>
        <source>цвет таймера</source>
        <translation>timer colour</translation>
    </message>
    <message>
        <source>правку картинки</source>
        <translation>picture edit</translation>
    </message>
    <message>
        <source>открытие проекта</source>
        <translation>opening the project</translation>
    </message>
    <message>
        <source>открытие скина</source>
        <translation>opening the skin</translation>
    </message>
    <message>
        <source>новый проект</source>
        <translation>new project</translation>
    </message>
    <message>
        <source>восстановление проекта</source>
        <translation>project recovery</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; - это входной файл команды &quot;%2&quot;: запись уничтожила бы его; ничего не записано, выберите другое имя</source>
        <translation>The file &quot;%1&quot; is the command&apos;s input file &quot;%2&quot;: writing would destroy it; nothing was written, choose another name</translation>
    </message>
    <message>
        <source>эта справка</source>
        <translation>this help</translation>
    </message>
    <message>
        <source>%1 (taliwen %2: как пользоваться)</source>
        <translation>%1 (taliwen %2: usage)</translation>
    </message>
    <message>
        <source>Неизвестная команда &quot;%1&quot;; команды: %2 (taliwen --help: как пользоваться)</source>
        <translation>Unknown command &quot;%1&quot;; commands: %2 (taliwen --help: usage)</translation>
    </message>
    <message>
        <source>Неизвестная команда &quot;%1&quot; (может быть, %2?); команды: %3 (taliwen --help: как пользоваться)</source>
        <translation>Unknown command &quot;%1&quot; (did you mean %2?); commands: %3 (taliwen --help: usage)</translation>
    </message>
    <message>
        <source>Использование:</source>
        <translation>Usage:</translation>
    </message>
    <message>
        <source>Параметры:</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source> (обязателен)</source>
        <translation> (required)</translation>
    </message>
    <message>
        <source>«--» кончает параметры: всё после него - аргументы, даже если начинается с «-».</source>
        <translation>&quot;--&quot; ends the options: everything after it is an argument, even when it begins with &quot;-&quot;.</translation>
    </message>
    <message>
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
        <source>Параметр %1 не ждёт значения</source>
        <translation>The option %1 takes no value</translation>
    </message>
    <message>
        <source>Неизвестный параметр %1 у команды %2 (её параметры: %3--help)</source>
        <translation>Unknown option %1 of the command %2 (its options: %3--help)</translation>
    </message>
    <message>
        <source>После %1 нужно значение</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>Параметр %1 задан дважды</source>
        <translation>The option %1 is given twice</translation>
    </message>
    <message>
        <source>%1 не ждёт других аргументов (лишний: %2)</source>
        <translation>%1 takes no other arguments (one too many: %2)</translation>
    </message>
    <message>
        <source>%1 ждёт %2</source>
        <translation>%1 needs %2</translation>
    </message>
    <message>
        <source>Неизвестный язык &quot;%1&quot;: --lang ждёт ru или en</source>
        <translation>Unknown language &quot;%1&quot;: --lang takes ru or en</translation>
    </message>
    <message>
        <source>--from-skin не сочетается с --background и --button</source>
        <translation>--from-skin does not go with --background and --button</translation>
    </message>
    <message>
        <source>--button ждёт stop, play, back или forward, знак = и картинку</source>
        <translation>--button needs stop, play, back or forward, the sign = and a picture</translation>
    </message>
    <message>
        <source>Кнопка %1 задана дважды</source>
        <translation>The button %1 is given twice</translation>
    </message>
    <message>
        <source>предупреждение: имя проекта &quot;%1&quot; не кончается на .taliwen; окно и файловый менеджер узнают проект по этому окончанию</source>
        <translation>warning: the project name &quot;%1&quot; does not end in .taliwen; the window and the file manager know a project by that ending</translation>
    </message>
    <message>
        <source> или </source>
        <translation> or </translation>
    </message>
    <message>
        <source>%1 ждёт %2, а не &quot;%3&quot;</source>
        <translation>%1 takes %2, not &quot;%3&quot;</translation>
    </message>
    <message>
        <source>--time ждёт время вида М:СС, например 1:23, а не &quot;%1&quot;</source>
        <translation>--time takes a time as M:SS, such as 1:23, not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--progress ждёт долю от 0 до 1, например 0.4, а не &quot;%1&quot;</source>
        <translation>--progress takes a fraction from 0 to 1, such as 0.4, not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--zoom ждёт целое от 1 до %1, а не &quot;%2&quot;</source>
        <translation>--zoom takes a whole number from 1 to %1, not &quot;%2&quot;</translation>
    </message>
    <message>
        <source>export ПРОЕКТ.taliwen [-o ПАПКА]</source>
        <translation>export PROJECT.taliwen [-o FOLDER]</translation>
    </message>
    <message>
        <source>записать siemens_iw.png и siemens_iw.txt проекта, как «Сохранить»
(без -o: в папку Files программы); называет записанные файлы</source>
        <translation>write the project&apos;s siemens_iw.png and siemens_iw.txt, as &quot;Save&quot; does
(without -o: into the program&apos;s Files folder); names the files written</translation>
    </message>
    <message>
        <source>один проект</source>
        <translation>one project</translation>
    </message>
    <message>
        <source>ПАПКА</source>
        <translation>FOLDER</translation>
    </message>
    <message>
        <source>папка (она должна быть), куда записать пару файлов скина</source>
        <translation>the folder (it must exist) to write the skin&apos;s pair of files into</translation>
    </message>
    <message>
        <source>package ПРОЕКТ.taliwen --player ПАПКА -o ФАЙЛ.SIS</source>
        <translation>package PROJECT.taliwen --player FOLDER -o FILE.SIS</translation>
    </message>
    <message>
        <source>собрать пакет, как «Сохранить sis»; ПАПКА хранит файлы плеера;
пакет пишется под именем ФАЙЛ.SIS как есть, а в папку - как ПРОЕКТ.SIS</source>
        <translation>build the package, as &quot;Save sis&quot; does; FOLDER holds the player&apos;s files;
the package is written under the name FILE.SIS as it is, into a folder as PROJECT.SIS</translation>
    </message>
    <message>
        <source>папка с файлами плеера (Mp3Player.app и другими)</source>
        <translation>the folder with the player&apos;s files (Mp3Player.app and the others)</translation>
    </message>
    <message>
        <source>ФАЙЛ.SIS</source>
        <translation>FILE.SIS</translation>
    </message>
    <message>
        <source>имя пакета, или папка, в которую его записать</source>
        <translation>the package&apos;s name, or the folder to write it into</translation>
    </message>
    <message>
        <source>new [--background КАРТИНКА] [--button stop|play|back|forward=КАРТИНКА]...
              -o ПРОЕКТ.taliwen</source>
        <translation>new [--background PICTURE] [--button stop|play|back|forward=PICTURE]...
              -o PROJECT.taliwen</translation>
    </message>
    <message>
        <source>new --from-skin ФАЙЛ -o ПРОЕКТ.taliwen</source>
        <translation>new --from-skin FILE -o PROJECT.taliwen</translation>
    </message>
    <message>
        <source>КАРТИНКА</source>
        <translation>PICTURE</translation>
    </message>
    <message>
        <source>картинка фона, как «Загрузить картинку»</source>
        <translation>the background picture, as &quot;Load picture&quot; takes it</translation>
    </message>
    <message>
        <source>КНОПКА=КАРТИНКА</source>
        <translation>BUTTON=PICTURE</translation>
    </message>
    <message>
        <source>картинка кнопки (stop, play, back, forward), как «Загрузить кнопку»</source>
        <translation>a button&apos;s picture (stop, play, back, forward), as &quot;Load button&quot; takes it</translation>
    </message>
    <message>
        <source>ФАЙЛ</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>готовый скин: siemens_iw.txt, siemens_iw.png или пакет .SIS</source>
        <translation>a finished skin: siemens_iw.txt, siemens_iw.png or a .SIS package</translation>
    </message>
    <message>
        <source>ПРОЕКТ.taliwen</source>
        <translation>PROJECT.taliwen</translation>
    </message>
    <message>
        <source>файл проекта, который записать</source>
        <translation>the project file to write</translation>
    </message>
    <message>
        <source>preview ФАЙЛ [--play СОСТОЯНИЕ] [--highlight КНОПКА] [--shuffle] [--repeat] [--arrows]
              [--text ТЕКСТ] [--time М:СС] [--progress ДОЛЯ] [--zoom N] -o КАРТИНКА.png</source>
        <translation>preview FILE [--play STATE] [--highlight BUTTON] [--shuffle] [--repeat] [--arrows]
              [--text TEXT] [--time M:SS] [--progress FRACTION] [--zoom N] -o PICTURE.png</translation>
    </message>
    <message>
        <source>нарисовать экран плеера из пары файлов скина (siemens_iw.txt или siemens_iw.png
с парным файлом рядом, или пакета .SIS): игровое поле листа (176 x 144) и над ним
картинки листа в местах, которые задаёт описание; не эмуляция телефона</source>
        <translation>draw the player&apos;s screen from a skin&apos;s pair of files (siemens_iw.txt or siemens_iw.png
with its pair beside it, or a .SIS package): the sheet&apos;s play area (176 x 144) and over it
the sheet&apos;s pictures at the places the description gives; no emulation of the phone</translation>
    </message>
    <message>
        <source>один скин</source>
        <translation>one skin</translation>
    </message>
    <message>
        <source>СОСТОЯНИЕ</source>
        <translation>STATE</translation>
    </message>
    <message>
        <source>кнопка Play в состоянии playpause, play, pause, playpause-red, play-red или pause-red</source>
        <translation>the Play button in the state playpause, play, pause, playpause-red, play-red or pause-red</translation>
    </message>
    <message>
        <source>КНОПКА</source>
        <translation>BUTTON</translation>
    </message>
    <message>
        <source>подсвеченная кнопка: none, play, stop, back или forward</source>
        <translation>the highlighted button: none, play, stop, back or forward</translation>
    </message>
    <message>
        <source>отметка shuffle</source>
        <translation>the shuffle mark</translation>
    </message>
    <message>
        <source>отметка repeat</source>
        <translation>the repeat mark</translation>
    </message>
    <message>
        <source>стрелки списка</source>
        <translation>the list arrows</translation>
    </message>
    <message>
        <source>ТЕКСТ</source>
        <translation>TEXT</translation>
    </message>
    <message>
        <source>название песни цветом tracknamecolour в поле trackname (замена шрифта 3)</source>
        <translation>the song&apos;s name in tracknamecolour in the trackname field (a stand-in for font 3)</translation>
    </message>
    <message>
        <source>М:СС</source>
        <translation>M:SS</translation>
    </message>
    <message>
        <source>время цветом tracktimecolour в поле time (замена шрифта 19)</source>
        <translation>the time in tracktimecolour in the time field (a stand-in for font 19)</translation>
    </message>
    <message>
        <source>ДОЛЯ</source>
        <translation>FRACTION</translation>
    </message>
    <message>
        <source>полоса прогресса от 0 до 1 в поле trackbar (простая рамка)</source>
        <translation>the progress bar from 0 to 1 in the trackbar field (a plain frame)</translation>
    </message>
    <message>
        <source>увеличение, целое от 1 до 16 (без сглаживания)</source>
        <translation>the zoom, a whole number from 1 to 16 (no smoothing)</translation>
    </message>
    <message>
        <source>КАРТИНКА.png</source>
        <translation>PICTURE.png</translation>
    </message>
    <message>
        <source>файл картинки PNG, который записать</source>
        <translation>the PNG picture file to write</translation>
    </message>
    <message>
        <source>player-files ПАКЕТ.SIS [--replace]</source>
        <translation>player-files PACKAGE.SIS [--replace]</translation>
    </message>
    <message>
        <source>взять из пакета файлы плеера в папку MP3_Player программы;
другие файлы с теми же именами заменяются только с --replace</source>
        <translation>take the player&apos;s files out of a package into the program&apos;s MP3_Player folder;
other files of the same names are replaced only with --replace</translation>
    </message>
    <message>
        <source>один пакет</source>
        <translation>one package</translation>
    </message>
    <message>
        <source>заменять файлы плеера в папке, которые отличаются от файлов пакета</source>
        <translation>replace the player&apos;s files in the folder that differ from the package&apos;s</translation>
    </message>
    <message>
        <source>help [КОМАНДА]</source>
        <translation>help [COMMAND]</translation>
    </message>
    <message>
        <source>справка о команде (то же, что taliwen КОМАНДА --help), без команды - эта справка</source>
        <translation>help on a command (the same as taliwen COMMAND --help); without a command, this help</translation>
    </message>
    <message>
        <source>одну команду</source>
        <translation>one command</translation>
    </message>
    <message>
        <source>Папки &quot;%1&quot; нет</source>
        <translation>There is no folder &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Папка не подходит: %1</source>
        <translation>The folder will not do: %1</translation>
    </message>
    <message>
        <source>Записано: %1</source>
        <translation>Written: %1</translation>
    </message>
    <message>
        <source>Папки с файлами плеера &quot;%1&quot; нет</source>
        <translation>There is no folder &quot;%1&quot; with the player&apos;s files</translation>
    </message>
    <message>
        <source>Папка с файлами плеера не подходит: %1</source>
        <translation>The folder with the player&apos;s files will not do: %1</translation>
    </message>
    <message>
        <source>В папку &quot;%1&quot; нельзя войти</source>
        <translation>The folder &quot;%1&quot; cannot be entered</translation>
    </message>
    <message>
        <source>Пакет не создан: сборка прервана</source>
        <translation>The package was not made: the build was interrupted</translation>
    </message>
    <message>
        <source>Чтобы заменить их, добавьте --replace.</source>
        <translation>To replace them, add --replace.</translation>
    </message>
    <message>
        <source>Замечание: %1</source>
        <translation>Note: %1</translation>
    </message>
    <message>
        <source>После %1 ничего не нужно</source>
        <translation>Nothing goes after %1</translation>
    </message>
    <message>
        <source>Неизвестный параметр %1</source>
        <translation>Unknown option %1</translation>
    </message>
    <message>
        <source>Лишние аргументы: окно открывает один проект</source>
        <translation>Too many arguments: the window opens one project</translation>
    </message>
    <message>
        <source>нет дисплея для окна (не заданы DISPLAY и WAYLAND_DISPLAY); команды без окна: taliwen --help</source>
        <translation>no display for the window (neither DISPLAY nor WAYLAND_DISPLAY is set); the commands without a window: taliwen --help</translation>
    </message>
    <message>
        <source>не хватает памяти</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>Координаты<byte value="xd"/>объекта</source>
        <translation>Object<byte value="xd"/>position</translation>
    </message>
    <message>
        <source>Информация о названии песни</source>
        <translation>Song title information</translation>
    </message>
    <message>
        <source>Информация о файле</source>
        <translation>File information</translation>
    </message>
    <message>
        <source> Время песни </source>
        <translation> Song time </translation>
    </message>
    <message>
        <source>Сохранить изменения в проекте?</source>
        <translation>Save the changes to the project?</translation>
    </message>
    <message>
        <source>Файл изменён другой программой. Заменить его?</source>
        <translation>The file was changed by another program. Replace it?</translation>
    </message>
    <message>
        <source>Файл открыт в другой копии программы. Заменить его?</source>
        <translation>The file is open in another copy of the program. Replace it?</translation>
    </message>
    <message>
        <source>Рабочие папки не подготовлены: %1</source>
        <translation>The working folders are not ready: %1</translation>
    </message>
    <message>
        <source>Рабочие папки ещё не подготовлены</source>
        <translation>The working folders are not ready yet</translation>
    </message>
    <message>
        <source>Не удалось создать рабочую папку %1: %2</source>
        <translation>Could not make the working folder %1: %2</translation>
    </message>
    <message>
        <source>Рабочая папка %1 является символической ссылкой</source>
        <translation>The working folder %1 is a symbolic link</translation>
    </message>
    <message>
        <source>Рабочая папка %1 не является папкой</source>
        <translation>The working folder %1 is not a folder</translation>
    </message>
    <message>
        <source>Рабочая папка %1 принадлежит другому пользователю</source>
        <translation>The working folder %1 belongs to another user</translation>
    </message>
    <message>
        <source>Рабочая папка %1 доступна для записи другим пользователям</source>
        <translation>The working folder %1 can be written by other users</translation>
    </message>
    <message>
        <source>Заняты все рабочие папки, от %1 до %2: в них работают другие копии программы</source>
        <translation>All the working folders, from %1 to %2, are taken: other copies of the program work in them</translation>
    </message>
    <message>
        <source>Не удалось войти в папку &quot;%1&quot;: %2</source>
        <translation>Could not enter the folder &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Пакет не собрать: нет файлов плеера (%1). Скопируйте их с телефона (папка e:\system\apps\Mp3Player\) в папку &quot;%2&quot;</source>
        <translation>The package cannot be built: the player&apos;s files are missing (%1). Copy them from the phone (the folder e:\system\apps\Mp3Player\) into the folder &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Не удалось скопировать:</source>
        <translation>Could not copy:</translation>
    </message>
    <message>
        <source>Пакет не создан. %1</source>
        <translation>The package was not made. %1</translation>
    </message>
    <message>
        <source>Пакет не создан. Программа %1 не запустилась: %2</source>
        <translation>The package was not made. The program %1 did not start: %2</translation>
    </message>
    <message>
        <source>Создаётся пакет...</source>
        <translation>Building the package...</translation>
    </message>
    <message>
        <source>Пакет не создан!</source>
        <translation>The package was not made!</translation>
    </message>
    <message>
        <source>Пакет не создан: %1. %2</source>
        <translation>The package was not made: %1. %2</translation>
    </message>
    <message>
        <source>Программа makesis ничего не сообщила</source>
        <translation>The program makesis said nothing</translation>
    </message>
    <message>
        <source>Сообщения программы makesis:</source>
        <translation>The messages of the program makesis:</translation>
    </message>
    <message>
        <source>Пакет не создан: программа makesis не закончила работу за %1 с и остановлена</source>
        <translation>The package was not made: the program makesis did not finish within %1 s and was stopped</translation>
    </message>
    <message>
        <source>программа makesis остановлена сигналом %1</source>
        <translation>the program makesis was stopped by signal %1</translation>
    </message>
    <message>
        <source>программа makesis завершилась с кодом %1</source>
        <translation>the program makesis ended with the code %1</translation>
    </message>
    <message>
        <source>программа makesis завершилась, не создав MP3.SIS</source>
        <translation>the program makesis ended without making MP3.SIS</translation>
    </message>
    <message>
        <source>MP3.SIS, записанный программой makesis, не является целым пакетом (%1)</source>
        <translation>MP3.SIS, as the program makesis wrote it, is not a whole package (%1)</translation>
    </message>
    <message>
        <source>Пакет создан, но не скопирован. %1</source>
        <translation>The package was made but not copied. %1</translation>
    </message>
    <message>
        <source>Пакет создан, но не скопирован. %1. Он сохранён в %2</source>
        <translation>The package was made but not copied. %1. It is kept in %2</translation>
    </message>
    <message>
        <source>Файл сохранен!</source>
        <translation>File saved!</translation>
    </message>
    <message>
        <source>файл изменился во время проверки</source>
        <translation>the file changed while it was checked</translation>
    </message>
    <message>
        <source>неверная контрольная сумма файла</source>
        <translation>wrong checksum of the file</translation>
    </message>
    <message>
        <source>ни %1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>Не удалось запустить графический редактор: не найден %1, ни xdg-open. Установите один из них: sudo apt install kolourpaint</source>
        <translation>Could not start a paint program: none of %1 or xdg-open was found. Install one of them: sudo apt install kolourpaint</translation>
    </message>
    <message>
        <source>Не удалось запустить графический редактор</source>
        <translation>Could not start the paint program</translation>
    </message>
    <message>
        <source>Не удалось сжать картинку для PNG</source>
        <translation>Could not compress the picture for PNG</translation>
    </message>
    <message>
        <source>Скин ещё не создан: сохранять нечего</source>
        <translation>The skin is not made yet: there is nothing to save</translation>
    </message>
    <message>
        <source>в строке %1 не число</source>
        <translation>the line %1 has something that is not a number</translation>
    </message>
    <message>
        <source>в строке %1 число вне допустимых пределов</source>
        <translation>the line %1 has a number out of range</translation>
    </message>
    <message>
        <source>в строке %1 слишком много чисел</source>
        <translation>the line %1 has too many numbers</translation>
    </message>
    <message>
        <source>Описание скина %1 не подходит: %2</source>
        <translation>The skin description %1 will not do: %2</translation>
    </message>
    <message>
        <source>слишком большой файл</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>строка %1 не вида &quot;ключ: числа&quot;</source>
        <translation>the line %1 is not of the form &quot;key: numbers&quot;</translation>
    </message>
    <message>
        <source>Строка описания %1 программе не известна и не сохраняется.</source>
        <translation>The description line %1 is unknown to the program and is not kept.</translation>
    </message>
    <message>
        <source>в строке %1 %2 чисел вместо %3</source>
        <translation>the line %1 has %2 numbers instead of %3</translation>
    </message>
    <message>
        <source>строка &quot;%1:&quot; дважды</source>
        <translation>the line &quot;%1:&quot; is there twice</translation>
    </message>
    <message>
        <source>нет строки &quot;%1:&quot;</source>
        <translation>there is no line &quot;%1:&quot;</translation>
    </message>
    <message>
        <source>Пакет &quot;%1&quot; слишком велик для пакета плеера</source>
        <translation>The package &quot;%1&quot; is too large for a package of the player</translation>
    </message>
    <message>
        <source>Файлы плеера MP3 лежат не в самом пакете &quot;%1&quot;, а во вложенном в него пакете: возьмите их из того пакета</source>
        <translation>The MP3 player&apos;s files are not in the package &quot;%1&quot; itself but in a package inside it: take them from that package</translation>
    </message>
    <message>
        <source>Файлы плеера MP3 лежат не в самом пакете &quot;%1&quot;, а во вложенном в него пакете &quot;%2&quot;: возьмите их из того пакета</source>
        <translation>The MP3 player&apos;s files are not in the package &quot;%1&quot; itself but in the package &quot;%2&quot; inside it: take them from that package</translation>
    </message>
    <message>
        <source>В пакете &quot;%1&quot; нет файлов плеера MP3 (e:\system\apps\Mp3Player\...)</source>
        <translation>The package &quot;%1&quot; has no files of the MP3 player (e:\system\apps\Mp3Player\...)</translation>
    </message>
    <message>
        <source>В папке MP3_Player уже есть другие файлы плеера: %1. Заменить их файлами из пакета?</source>
        <translation>The MP3_Player folder already has other player files: %1. Replace them with the package&apos;s?</translation>
    </message>
    <message>
        <source>Файлы плеера из пакета: найдены %1</source>
        <translation>The player&apos;s files from the package: found %1</translation>
    </message>
    <message>
        <source>; нет в пакете: %1</source>
        <translation>; not in the package: %1</translation>
    </message>
    <message>
        <source>; уже были в папке такими же: %1</source>
        <translation>; already in the folder as they are: %1</translation>
    </message>
    <message>
        <source>; оставлены прежние: %1</source>
        <translation>; the old ones kept: %1</translation>
    </message>
    <message>
        <source>Картинка PNG</source>
        <translation>The PNG picture</translation>
    </message>
    <message>
        <source>Картинка PNG &quot;%1&quot;</source>
        <translation>The PNG picture &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Не хватает памяти для чтения картинки PNG</source>
        <translation>Not enough memory to read the PNG picture</translation>
    </message>
    <message>
        <source>%1 обрезана: файл кончается раньше картинки</source>
        <translation>%1 is cut short: the file ends before the picture</translation>
    </message>
    <message>
        <source>%1 повреждена (libpng: %2)</source>
        <translation>%1 is damaged (libpng: %2)</translation>
    </message>
    <message>
        <source>Файл не является картинкой PNG</source>
        <translation>The file is not a PNG picture</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; не является картинкой PNG</source>
        <translation>The file &quot;%1&quot; is not a PNG picture</translation>
    </message>
    <message>
        <source>%1 слишком велика для листа скина</source>
        <translation>%1 is too large for a skin sheet</translation>
    </message>
    <message>
        <source>%1 размером %2 x %3 точек не лист скина: лист скина 176 x 229</source>
        <translation>%1 of %2 x %3 pixels is not a skin sheet: a skin sheet is 176 x 229</translation>
    </message>
    <message>
        <source>%1 не читается: неожиданный формат строк</source>
        <translation>%1 cannot be read: an unexpected row format</translation>
    </message>
    <message>
        <source>Пакет &quot;%1&quot; сделан для Symbian OS 9 и новее: плеер этого телефона (Symbian OS 6.1) такие пакеты не берёт</source>
        <translation>The package &quot;%1&quot; is made for Symbian OS 9 and later: this phone&apos;s player (Symbian OS 6.1) does not take such packages</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; — не установочный пакет Symbian OS 6 (.SIS): %2</source>
        <translation>The file &quot;%1&quot; is not a Symbian OS 6 installation package (.SIS): %2</translation>
    </message>
    <message>
        <source>Пакет &quot;%1&quot; повреждён: %2; файл обрезан — скачайте его заново</source>
        <translation>The package &quot;%1&quot; is damaged: %2; the file is cut short, download it again</translation>
    </message>
    <message>
        <source>Пакет &quot;%1&quot; повреждён: %2</source>
        <translation>The package &quot;%1&quot; is damaged: %2</translation>
    </message>
    <message>
        <source>Пакет &quot;%1&quot; слишком велик: больше %2 МБ</source>
        <translation>The package &quot;%1&quot; is too large: more than %2 MB</translation>
    </message>
    <message>
        <source>нет копии %1 записи файла</source>
        <translation>the file record has no copy %1</translation>
    </message>
    <message>
        <source>данные файла выходят за конец файла</source>
        <translation>a file&apos;s data runs past the end of the file</translation>
    </message>
    <message>
        <source>длины файла &quot;%1&quot; не сходятся</source>
        <translation>the lengths of the file &quot;%1&quot; do not agree</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; в пакете &quot;%2&quot; слишком велик: %3 байт, а допустимо не больше %4 МБ</source>
        <translation>The file &quot;%1&quot; in the package &quot;%2&quot; is too large: %3 bytes, and at most %4 MB is allowed</translation>
    </message>
    <message>
        <source>данные файла &quot;%1&quot; не распаковываются</source>
        <translation>the data of the file &quot;%1&quot; cannot be unpacked</translation>
    </message>
    <message>
        <source>Не хватает памяти для распаковки</source>
        <translation>Not enough memory to unpack</translation>
    </message>
    <message>
        <source>нет такого файла</source>
        <translation>no such file</translation>
    </message>
    <message>
        <source>нет доступа</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>нет места на диске</source>
        <translation>no space left on the disk</translation>
    </message>
    <message>
        <source>исчерпана дисковая квота</source>
        <translation>the disk quota is used up</translation>
    </message>
    <message>
        <source>файловая система только для чтения</source>
        <translation>read-only file system</translation>
    </message>
    <message>
        <source>это папка, а не файл</source>
        <translation>it is a folder, not a file</translation>
    </message>
    <message>
        <source>часть пути не является папкой</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>такой файл уже есть</source>
        <translation>such a file exists already</translation>
    </message>
    <message>
        <source>слишком длинное имя</source>
        <translation>the name is too long</translation>
    </message>
    <message>
        <source>слишком много символических ссылок в пути</source>
        <translation>too many symbolic links in the path</translation>
    </message>
    <message>
        <source>открыто слишком много файлов</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>ошибка ввода-вывода на диске</source>
        <translation>input/output error on the disk</translation>
    </message>
    <message>
        <source>файл слишком велик</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>файл занят</source>
        <translation>the file is busy</translation>
    </message>
    <message>
        <source>файлы лежат на разных дисках</source>
        <translation>the files are on different disks</translation>
    </message>
    <message>
        <source>нет такого устройства</source>
        <translation>no such device</translation>
    </message>
    <message>
        <source>файл не является программой</source>
        <translation>the file is not a program</translation>
    </message>
    <message>
        <source>слишком длинная командная строка</source>
        <translation>the command line is too long</translation>
    </message>
    <message>
        <source>система временно не может выполнить запрос</source>
        <translation>the system cannot do it for the moment</translation>
    </message>
    <message>
        <source>недопустимый запрос</source>
        <translation>invalid request</translation>
    </message>
    <message>
        <source>системная ошибка %1</source>
        <translation>system error %1</translation>
    </message>
    <message>
        <source>%1 — это файл, а не папка</source>
        <translation>%1 is a file, not a folder</translation>
    </message>
    <message>
        <source>%1 — это не папка</source>
        <translation>%1 is not a folder</translation>
    </message>
    <message>
        <source>папки %1 нет</source>
        <translation>there is no folder %1</translation>
    </message>
    <message>
        <source>, и её нельзя создать: %1</source>
        <translation>, and it cannot be made: %1</translation>
    </message>
    <message>
        <source>, и её нельзя создать: нет доступа к папке %1</source>
        <translation>, and it cannot be made: no access to the folder %1</translation>
    </message>
    <message>
        <source>Не удалось открыть файл &quot;%1&quot;: %2</source>
        <translation>Could not open the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Не удалось записать файл &quot;%1&quot;: %2</source>
        <translation>Could not write the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Не удалось открыть файл &quot;%1&quot;: не обычный файл</source>
        <translation>Could not open the file &quot;%1&quot;: not a regular file</translation>
    </message>
    <message>
        <source>Файл блокировки %1 является символической ссылкой</source>
        <translation>The lock file %1 is a symbolic link</translation>
    </message>
    <message>
        <source>Не удалось открыть файл блокировки %1: %2</source>
        <translation>Could not open the lock file %1: %2</translation>
    </message>
    <message>
        <source>Файл блокировки %1 не является обычным файлом</source>
        <translation>The lock file %1 is not a regular file</translation>
    </message>
    <message>
        <source>Файл блокировки %1 принадлежит другому пользователю</source>
        <translation>The lock file %1 belongs to another user</translation>
    </message>
    <message>
        <source>Не удалось заблокировать файл %1: %2</source>
        <translation>Could not lock the file %1: %2</translation>
    </message>
    <message>
        <source>Программа %1 не найдена. Где искали: %2папки из PATH</source>
        <translation>The program %1 was not found. Looked in: %2the folders of PATH</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; не сохранён: слишком длинная цепочка символических ссылок</source>
        <translation>The file &quot;%1&quot; was not saved: too long a chain of symbolic links</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; не сохранён: под этим именем папка</source>
        <translation>The file &quot;%1&quot; was not saved: a folder has that name</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; не сохранён: это не обычный файл</source>
        <translation>The file &quot;%1&quot; was not saved: it is not a regular file</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; не сохранён: он защищён от записи</source>
        <translation>The file &quot;%1&quot; was not saved: it is write-protected</translation>
    </message>
    <message>
        <source>Картинка слишком велика</source>
        <translation>The picture is too large</translation>
    </message>
    <message>
        <source>Файл JPEG обрезан: картинка в нём не вся</source>
        <translation>The JPEG file is cut short: the picture in it is not whole</translation>
    </message>
    <message>
        <source>Картинка JPEG %1 x %2 точек слишком велика: для её чтения нужно больше %3 МБ памяти</source>
        <translation>The JPEG picture of %1 x %2 pixels is too large: reading it needs more than %3 MB of memory</translation>
    </message>
    <message>
        <source>Картинка JPEG %1 x %2 точек слишком велика: для её чтения нужно %3 МБ памяти, а допустимо не больше %4 МБ</source>
        <translation>The JPEG picture of %1 x %2 pixels is too large: reading it needs %3 MB of memory, and at most %4 MB is allowed</translation>
    </message>
    <message>
        <source>Файл JPEG пуст</source>
        <translation>The JPEG file is empty</translation>
    </message>
    <message>
        <source>Файл не является картинкой JPEG: он начинается с байтов %1 %2</source>
        <translation>The file is not a JPEG picture: it begins with the bytes %1 %2</translation>
    </message>
    <message>
        <source>Картинки JPEG с точностью %1 бит на отсчёт не поддерживаются</source>
        <translation>JPEG pictures of %1 bits a sample are not supported</translation>
    </message>
    <message>
        <source>Этот способ сжатия JPEG не поддерживается (маркер SOF %1)</source>
        <translation>This kind of JPEG compression is not supported (SOF marker %1)</translation>
    </message>
    <message>
        <source>Арифметическое кодирование JPEG не поддерживается</source>
        <translation>JPEG arithmetic coding is not supported</translation>
    </message>
    <message>
        <source>Картинка JPEG слишком велика</source>
        <translation>The JPEG picture is too large</translation>
    </message>
    <message>
        <source>В файле JPEG нет картинки</source>
        <translation>The JPEG file has no picture</translation>
    </message>
    <message>
        <source>В файле JPEG слишком много цветовых каналов: %1</source>
        <translation>The JPEG file has too many colour channels: %1</translation>
    </message>
    <message>
        <source>Цветовое пространство этого файла JPEG не поддерживается</source>
        <translation>The colour space of this JPEG file is not supported</translation>
    </message>
    <message>
        <source>Не хватает памяти для чтения картинки JPEG</source>
        <translation>Not enough memory to read the JPEG picture</translation>
    </message>
    <message>
        <source>Ошибка чтения файла JPEG</source>
        <translation>Error reading the JPEG file</translation>
    </message>
    <message>
        <source>Файл JPEG повреждён (ошибка libjpeg %1)</source>
        <translation>The JPEG file is damaged (libjpeg error %1)</translation>
    </message>
    <message>
        <source>Картинка JPEG слишком велика: %1 x %2 точек</source>
        <translation>The JPEG picture is too large: %1 x %2 pixels</translation>
    </message>
    <message>
        <source>Файл шрифта %1 не годится (%2); переустановите пакет fonts-wine</source>
        <translation>The font file %1 will not do (%2); reinstall the package fonts-wine</translation>
    </message>
    <message>
        <source>FreeType не может его открыть</source>
        <translation>FreeType cannot open it</translation>
    </message>
    <message>
        <source>в нём нет растровых начертаний</source>
        <translation>it has no bitmap strikes</translation>
    </message>
    <message>
        <source>в нём нет таблицы символов</source>
        <translation>it has no character map</translation>
    </message>
    <message>
        <source>Файла шрифта %1 нет; установите пакет fonts-wine</source>
        <translation>There is no font file %1; install the package fonts-wine</translation>
    </message>
    <message>
        <source>Не удалось запустить библиотеку шрифтов FreeType</source>
        <translation>Could not start the FreeType font library</translation>
    </message>
    <message>
        <source>в нём нет шрифтов</source>
        <translation>it has no fonts</translation>
    </message>
    <message>
        <source>на месте папки стоит файл</source>
        <translation>a file stands in the folder&apos;s place</translation>
    </message>
    <message>
        <source>на месте папки стоит символическая ссылка</source>
        <translation>a symbolic link stands in the folder&apos;s place</translation>
    </message>
    <message>
        <source>Автосохранение не ведётся: нет домашней папки</source>
        <translation>No autosave: there is no home folder</translation>
    </message>
    <message>
        <source>Автосохранение не ведётся: папку &quot;%1&quot; нельзя создать (%2)</source>
        <translation>No autosave: the folder &quot;%1&quot; cannot be made (%2)</translation>
    </message>
    <message>
        <source>Автосохранение не ведётся: &quot;%1&quot; не папка</source>
        <translation>No autosave: &quot;%1&quot; is not a folder</translation>
    </message>
    <message>
        <source>Автосохранение не ведётся: в папке &quot;%1&quot; нельзя создать файл (%2)</source>
        <translation>No autosave: no file can be made in the folder &quot;%1&quot; (%2)</translation>
    </message>
    <message>
        <source>Автосохранение не ведётся: папку &quot;%1&quot; нельзя заблокировать</source>
        <translation>No autosave: the folder &quot;%1&quot; cannot be locked</translation>
    </message>
    <message>
        <source>Автосохранение &quot;%1&quot; не прочитано и не отложено (%2)</source>
        <translation>The autosave &quot;%1&quot; was neither read nor set aside (%2)</translation>
    </message>
    <message>
        <source>Кнопка загружена!</source>
        <translation>Button loaded!</translation>
    </message>
    <message>
        <source>Цвет текста изменен!</source>
        <translation>Text colour changed!</translation>
    </message>
    <message>
        <source>Цвет таймера изменен!</source>
        <translation>Timer colour changed!</translation>
    </message>
    <message>
        <source>Картинка загружена!</source>
        <translation>Picture loaded!</translation>
    </message>
    <message>
        <source>Значки действия стали светлее!</source>
        <translation>The action icons are lighter now!</translation>
    </message>
    <message>
        <source>Строка %1 не сохраняется: программа всегда пишет &quot;%2&quot;.</source>
        <translation>The line %1 is not kept: the program always writes &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>прямоугольник &quot;%1:&quot; не соответствует ни одному положению объекта</source>
        <translation>the rectangle &quot;%1:&quot; matches no place of the object</translation>
    </message>
    <message>
        <source>объект %1 выходит за игровое поле</source>
        <translation>the object %1 goes beyond the play area</translation>
    </message>
    <message>
        <source>объекты накладываются друг на друга</source>
        <translation>objects lie over each other</translation>
    </message>
    <message>
        <source>цвет вне 0..255</source>
        <translation>a colour outside 0..255</translation>
    </message>
    <message>
        <source>Картинка %1 ещё не прочитана из рабочей папки</source>
        <translation>The picture %1 is not read from the working folder yet</translation>
    </message>
    <message>
        <source>Координаты     X = %1<byte value="xd"/>объекта            Y = %2</source>
        <translation>Object      X = %1<byte value="xd"/>position      Y = %2</translation>
    </message>
    <message>
        <source>Нельзя так близко друг к другу!</source>
        <translation>Not so close to each other!</translation>
    </message>
    <message>
        <source>▶‖ красная</source>
        <translation>▶‖ red</translation>
    </message>
    <message>
        <source>▶ красная</source>
        <translation>▶ red</translation>
    </message>
    <message>
        <source>‖ красная</source>
        <translation>‖ red</translation>
    </message>
    <message>
        <source>подсветка Play</source>
        <translation>Play highlight</translation>
    </message>
    <message>
        <source>подсветка Stop</source>
        <translation>Stop highlight</translation>
    </message>
    <message>
        <source>подсветка Back</source>
        <translation>Back highlight</translation>
    </message>
    <message>
        <source>подсветка Forward</source>
        <translation>Forward highlight</translation>
    </message>
    <message>
        <source>отметка Shuffle</source>
        <translation>Shuffle mark</translation>
    </message>
    <message>
        <source>отметка Repeat</source>
        <translation>Repeat mark</translation>
    </message>
    <message>
        <source>стрелка вверх</source>
        <translation>Up arrow</translation>
    </message>
    <message>
        <source>стрелка вниз</source>
        <translation>Down arrow</translation>
    </message>
    <message>
        <source>Лист скина должен быть 176 x 229 точек, а он %1 x %2</source>
        <translation>A skin sheet must be 176 x 229 pixels, and this one is %1 x %2</translation>
    </message>
    <message>
        <source>полоса состояний кнопки Play</source>
        <translation>the strip of the Play button&apos;s states</translation>
    </message>
    <message>
        <source>полоса подсвеченных кнопок</source>
        <translation>the strip of highlighted buttons</translation>
    </message>
    <message>
        <source>полоса отметок</source>
        <translation>the strip of marks</translation>
    </message>
    <message>
        <source>белое поле, которое композиция не пишет</source>
        <translation>the white field the composition never writes</translation>
    </message>
    <message>
        <source>белое за краем листа</source>
        <translation>white beyond the sheet&apos;s edge</translation>
    </message>
    <message>
        <source>с %1 по %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>Это собственные картинки листа скина в местах, которые задаёт описание, а не эмуляция телефона: каждая картинка нарисована непрозрачной, левым верхним углом в первых двух числах своей строки. Название песни, время и полоса прогресса - простые заменители: шрифтов 3 и 19 и вида полосы в паре файлов нет, они нарисованы шрифтом MS Sans Serif и рамкой цвета таймера.</source>
        <translation>These are the skin sheet&apos;s own pictures at the places the description gives, not an emulation of the phone: each picture is drawn opaque, its top left corner at the first two numbers of its line. The song name, the time and the progress bar are plain stand-ins: fonts 3 and 19 and the bar&apos;s look are not in the pair of files, so they are drawn in MS Sans Serif and a frame of the timer&apos;s colour.</translation>
    </message>
    <message>
        <source>В описании скина нет строки &quot;%1:&quot;</source>
        <translation>The skin description has no line &quot;%1:&quot;</translation>
    </message>
    <message>
        <source>В строке описания %1 меньше %2 чисел</source>
        <translation>The description line %1 has fewer than %2 numbers</translation>
    </message>
    <message>
        <source>Увеличение должно быть от 1 до %1, а не %2</source>
        <translation>The zoom must be from 1 to %1, not %2</translation>
    </message>
    <message>
        <source>состояние кнопки Play</source>
        <translation>the Play button&apos;s state</translation>
    </message>
    <message>
        <source>поле %1</source>
        <translation>the field %1</translation>
    </message>
    <message>
        <source>слева на %1 столб.</source>
        <translation>on the left by %1 col.</translation>
    </message>
    <message>
        <source>сверху на %1 строк</source>
        <translation>at the top by %1 rows</translation>
    </message>
    <message>
        <source>справа на %1 столб.</source>
        <translation>on the right by %1 col.</translation>
    </message>
    <message>
        <source>снизу на %1 строк</source>
        <translation>at the bottom by %1 rows</translation>
    </message>
    <message>
        <source>Строка %1: %2 (%3 x %4 с точки %5, %6) выходит за игровое поле листа (176 x 144) %7; на экране будет только её часть внутри.</source>
        <translation>The line %1: %2 (%3 x %4 from the point %5, %6) goes beyond the sheet&apos;s play area (176 x 144) %7; the screen shows only its part inside.</translation>
    </message>
    <message>
        <source>Строки %1 и %2: %3 и %4 перекрываются (столбцы %5, строки %6), а плеер рисует их вместе.</source>
        <translation>The lines %1 and %2: %3 and %4 overlap (columns %5, rows %6), and the player draws them together.</translation>
    </message>
    <message>
        <source>Строка %1: контраст цвета с фоном под %2 %3:1, меньше 3:1 - текст будет трудно прочесть.</source>
        <translation>The line %1: the colour&apos;s contrast with the background under %2 is %3:1, less than 3:1 - the text will be hard to read.</translation>
    </message>
    <message>
        <source>%1 из %2 строк вырезаны из строк листа %3: %4</source>
        <translation>%1 of %2 rows are cut from the sheet&apos;s rows %3: %4</translation>
    </message>
    <message>
        <source>%1 из %2 столбцов вырезаны за краем листа: %3</source>
        <translation>%1 of %2 columns are cut beyond the sheet&apos;s edge: %3</translation>
    </message>
    <message>
        <source>Файл проекта повреждён: %1</source>
        <translation>The project file is damaged: %1</translation>
    </message>
    <message>
        <source>это не архив zip</source>
        <translation>it is not a zip archive</translation>
    </message>
    <message>
        <source>файл повреждён (не сходится контрольная сумма)</source>
        <translation>the file is damaged (the checksum does not agree)</translation>
    </message>
    <message>
        <source>в архиве два файла с одним именем</source>
        <translation>the archive has two files of the same name</translation>
    </message>
    <message>
        <source>неизвестный способ сжатия</source>
        <translation>an unknown compression method</translation>
    </message>
    <message>
        <source>архив зашифрован</source>
        <translation>the archive is encrypted</translation>
    </message>
    <message>
        <source>файл повреждён</source>
        <translation>the file is damaged</translation>
    </message>
    <message>
        <source>%1: размер не совпадает</source>
        <translation>%1: the size does not agree</translation>
    </message>
    <message>
        <source>%1, строка %2: не число</source>
        <translation>%1, line %2: not a number</translation>
    </message>
    <message>
        <source>%1, строка %2: имя файла</source>
        <translation>%1, line %2: the file name</translation>
    </message>
    <message>
        <source>объекты вне экрана или друг на друге</source>
        <translation>objects off the screen or on each other</translation>
    </message>
    <message>
        <source>Автосохранение не записано: имя &quot;%1&quot;</source>
        <translation>The autosave was not written: the name &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1: не текст</source>
        <translation>%1: not text</translation>
    </message>
    <message>
        <source>не проект Taliwen</source>
        <translation>not a Taliwen project</translation>
    </message>
    <message>
        <source>Проект записан версией формата %1, эта программа знает версию %2</source>
        <translation>The project is written in format version %1; this program knows version %2</translation>
    </message>
    <message>
        <source>%1, строка %2: неизвестный ключ</source>
        <translation>%1, line %2: an unknown key</translation>
    </message>
    <message>
        <source>%1, строка %2: ключ %3 дважды</source>
        <translation>%1, line %2: the key %3 twice</translation>
    </message>
    <message>
        <source>%1, строка %2: имя автосохранения</source>
        <translation>%1, line %2: the autosave&apos;s name</translation>
    </message>
    <message>
        <source>нет ключа %1</source>
        <translation>no key %1</translation>
    </message>
    <message>
        <source>ключ %1: не столько чисел</source>
        <translation>the key %1: the wrong count of numbers</translation>
    </message>
    <message>
        <source>Проект не записан: %1</source>
        <translation>The project was not written: %1</translation>
    </message>
    <message>
        <source>Проект не записан: нет рабочего файла %1</source>
        <translation>The project was not written: the working file %1 is missing</translation>
    </message>
    <message>
        <source>Проект не записан: не хватает памяти</source>
        <translation>The project was not written: out of memory</translation>
    </message>
    <message>
        <source>не те файлы в архиве</source>
        <translation>the wrong files in the archive</translation>
    </message>
    <message>
        <source>запись %1</source>
        <translation>entry %1</translation>
    </message>
    <message>
        <source>лишний файл &quot;%1&quot;</source>
        <translation>an extra file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>в архиве два файла с одним именем &quot;%1&quot;</source>
        <translation>the archive has two files named &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1: метод сжатия</source>
        <translation>%1: the compression method</translation>
    </message>
    <message>
        <source>%1: шифр</source>
        <translation>%1: encryption</translation>
    </message>
    <message>
        <source>%1: слишком большой</source>
        <translation>%1: too large</translation>
    </message>
    <message>
        <source>%1: картинка не того размера</source>
        <translation>%1: a picture of the wrong size</translation>
    </message>
    <message>
        <source>%1: не картинка BMP</source>
        <translation>%1: not a BMP picture</translation>
    </message>
    <message>
        <source>%d.%m.%Y в %H:%M</source>
        <translation>%Y-%m-%d at %H:%M</translation>
    </message>
    <message>
        <source>Проект &quot;%1&quot; открыт в другой копии программы. Открыть его и здесь?</source>
        <translation>The project &quot;%1&quot; is open in another copy of the program. Open it here too?</translation>
    </message>
    <message>
        <source>Проект нельзя сохранить в папку &quot;%1&quot;: в ней программа хранит свои автосохранения. Выберите другую папку (окно сохранения откроется в папке документов)</source>
        <translation>The project cannot be saved in the folder &quot;%1&quot;: the program keeps its autosaves there. Choose another folder (the save dialog opens in the documents folder)</translation>
    </message>
    <message>
        <source>Прошлый запуск программы закончился, не сохранив изменения (записаны %1). Восстановить их?</source>
        <translation>The program&apos;s last run ended without saving its changes (written %1). Recover them?</translation>
    </message>
    <message>
        <source>Прошлый запуск программы закончился, не сохранив изменения в проекте %1 (записаны %2). Восстановить их?</source>
        <translation>The program&apos;s last run ended without saving its changes to the project %1 (written %2). Recover them?</translation>
    </message>
    <message>
        <source>Автосохранение от %1 не прочитано (%2). Файл сохранён как &quot;%3&quot;</source>
        <translation>The autosave of %1 could not be read (%2). The file is kept as &quot;%3&quot;</translation>
    </message>
    <message>
        <source>Проект %1 открыт и в другой копии программы.</source>
        <translation>The project %1 is open in another copy of the program too.</translation>
    </message>
    <message>
        <source>Скин открыт: %1</source>
        <translation>Skin opened: %1</translation>
    </message>
    <message>
        <source> (автосохранение не работает)</source>
        <translation> (autosave is not working)</translation>
    </message>
    <message>
        <source>Автосохранение снова работает.</source>
        <translation>Autosave works again.</translation>
    </message>
    <message>
        <source>Автосохранение не удалось: %1</source>
        <translation>Autosave failed: %1</translation>
    </message>
    <message>
        <source>У всех четырёх кнопок одна картинка (&quot;Одинаковый вид кнопок&quot;): она собрана из четырёх кнопок, прозрачны те её точки, где кнопки на листе различаются.</source>
        <translation>All four buttons have one picture (&quot;Same look for buttons&quot;): it is put together from the four buttons, transparent where the buttons on the sheet differ.</translation>
    </message>
    <message>
        <source>Картинка &quot;Buttonall.bmp&quot; в листе не участвует (у каждой кнопки свой вид): взята стандартная.</source>
        <translation>The picture &quot;Buttonall.bmp&quot; is not in the sheet (each button has its own look): the stock one is taken.</translation>
    </message>
    <message>
        <source>Картинки &quot;Button1.bmp&quot; - &quot;Button4.bmp&quot; в листе не участвуют (у кнопок одинаковый вид): взяты стандартные.</source>
        <translation>The pictures &quot;Button1.bmp&quot; - &quot;Button4.bmp&quot; are not in the sheet (the buttons look the same): the stock ones are taken.</translation>
    </message>
    <message>
        <source>Кнопка %1 не стандартная, и какие её точки прозрачны, по листу не узнать (под ними виден тот же фон): она взята непрозрачной, кроме левой нижней точки.</source>
        <translation>The button %1 is not the stock one, and the sheet cannot tell which of its pixels are transparent (the same background shows under them): it is taken opaque but for its bottom left pixel.</translation>
    </message>
    <message>
        <source>Значки %1 и %2 не стандартные: собраны по тем точкам, где лист показывает их над кнопкой.</source>
        <translation>The icons %1 and %2 are not the stock ones: they are put together from the pixels where the sheet shows them over the button.</translation>
    </message>
    <message>
        <source>Значок кнопки Play %1 не стандартный: собран по спрайтам её состояний, там, где они отличаются от кнопки.</source>
        <translation>The Play button&apos;s icon %1 is not the stock one: it is put together from the sprites of its states, where they differ from the button.</translation>
    </message>
    <message>
        <source>Значки кнопки Play %1 не стандартные: собраны по спрайтам её состояний, там, где они отличаются от кнопки.</source>
        <translation>The Play button&apos;s icons %1 are not the stock ones: they are put together from the sprites of its states, where they differ from the button.</translation>
    </message>
    <message>
        <source>Картинка %1 не стандартная: прозрачны те её точки, где полоса значков показывает фон.</source>
        <translation>The picture %1 is not the stock one: it is transparent where the strip of icons shows the background.</translation>
    </message>
    <message>
        <source>Строки 0-55 фоновой картинки (видны над листом) в лист скина не входят: они заполнены повтором строки 56.</source>
        <translation>Rows 0-55 of the background picture (seen above the sheet) are not in the skin sheet: they are filled by repeating row 56.</translation>
    </message>
    <message>
        <source>Под непрозрачными точками кнопок и их значков фон не виден ни в одной части листа: он заполнен по соседним точкам (точек: %1).</source>
        <translation>Under the opaque pixels of the buttons and their icons the background shows nowhere on the sheet: it is filled from the pixels around (pixels: %1).</translation>
    </message>
    <message>
        <source>Полоса прогресса (&quot;Column.bmp&quot;) в лист не входит: взята стандартная.</source>
        <translation>The progress bar (&quot;Column.bmp&quot;) is not in the sheet: the stock one is taken.</translation>
    </message>
    <message>
        <source>Лист скина должен быть 176 x 229 точек</source>
        <translation>A skin sheet must be 176 x 229 pixels</translation>
    </message>
    <message>
        <source>Лист сделан не этой программой или изменён после: точек, которые она не может составить так же, %1; после сохранения они будут другими.</source>
        <translation>The sheet was not made by this program or was changed after: pixels it cannot compose the same way: %1; after saving they will differ.</translation>
    </message>
    <message>
        <source>Лист скина %1: %2</source>
        <translation>The skin sheet %1: %2</translation>
    </message>
    <message>
        <source>Рядом с файлом &quot;%1&quot; нет %2 &quot;%3&quot;: скин - это пара siemens_iw.png и siemens_iw.txt</source>
        <translation>Beside the file &quot;%1&quot; there is no %2 &quot;%3&quot;: a skin is the pair siemens_iw.png and siemens_iw.txt</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; слишком велик для скина</source>
        <translation>The file &quot;%1&quot; is too large for a skin</translation>
    </message>
    <message>
        <source>В пакете &quot;%1&quot; нет скина: пары siemens_iw.png и siemens_iw.txt в папке skins</source>
        <translation>The package &quot;%1&quot; has no skin: the pair siemens_iw.png and siemens_iw.txt in the skins folder</translation>
    </message>
    <message>
        <source>Скин в пакете &quot;%1&quot; слишком велик</source>
        <translation>The skin in the package &quot;%1&quot; is too large</translation>
    </message>
    <message>
        <source>&quot;siemens_iw.txt&quot; из пакета &quot;%1&quot;</source>
        <translation>&quot;siemens_iw.txt&quot; of the package &quot;%1&quot;</translation>
    </message>
    <message>
        <source>&quot;siemens_iw.png&quot; из пакета &quot;%1&quot;</source>
        <translation>&quot;siemens_iw.png&quot; of the package &quot;%1&quot;</translation>
    </message>
    <message>
        <source>описания</source>
        <translation>description</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; не открыть как скин: это не описание скина, не картинка PNG и не пакет .SIS</source>
        <translation>The file &quot;%1&quot; cannot be opened as a skin: it is no skin description, no PNG picture and no .SIS package</translation>
    </message>
    <message>
        <source>картинки</source>
        <translation>picture</translation>
    </message>
    <message>
        <source>файл пуст</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>пакет Symbian OS 9, а не Symbian OS 6</source>
        <translation>a Symbian OS 9 package, not Symbian OS 6</translation>
    </message>
    <message>
        <source>в заголовке нет UID пакета Symbian</source>
        <translation>the header has no Symbian package UID</translation>
    </message>
    <message>
        <source>файл короче заголовка пакета (%1 байт)</source>
        <translation>the file is shorter than a package header (%1 bytes)</translation>
    </message>
    <message>
        <source>неверная контрольная сумма UID</source>
        <translation>wrong UID checksum</translation>
    </message>
    <message>
        <source>в пакете нет ни одного языка</source>
        <translation>the package has no language</translation>
    </message>
    <message>
        <source>список языков выходит за конец файла</source>
        <translation>the list of languages runs past the end of the file</translation>
    </message>
    <message>
        <source>строка пакета выходит за конец файла</source>
        <translation>a package line runs past the end of the file</translation>
    </message>
    <message>
        <source>запись файла выходит за конец файла</source>
        <translation>a file record runs past the end of the file</translation>
    </message>
    <message>
        <source>неизвестный вид файла %1</source>
        <translation>an unknown file type %1</translation>
    </message>
    <message>
        <source>имя файла выходит за конец файла</source>
        <translation>a file name runs past the end of the file</translation>
    </message>
    <message>
        <source>путь файла выходит за конец файла</source>
        <translation>a file path runs past the end of the file</translation>
    </message>
    <message>
        <source>путь файла нечётной длины</source>
        <translation>a file path of odd length</translation>
    </message>
    <message>
        <source>тип MIME выходит за конец файла</source>
        <translation>a MIME type runs past the end of the file</translation>
    </message>
    <message>
        <source>у файла без сжатия записаны разные длины: %1 и %2 байт</source>
        <translation>an uncompressed file has two different lengths: %1 and %2 bytes</translation>
    </message>
    <message>
        <source>список вариантов выходит за конец файла</source>
        <translation>the list of options runs past the end of the file</translation>
    </message>
    <message>
        <source>слишком много вариантов (%1, а бывает не больше %2)</source>
        <translation>too many options (%1, and there are at most %2)</translation>
    </message>
    <message>
        <source>текст варианта выходит за конец файла</source>
        <translation>an option&apos;s text runs past the end of the file</translation>
    </message>
    <message>
        <source>условие выходит за конец файла</source>
        <translation>a condition runs past the end of the file</translation>
    </message>
    <message>
        <source>неизвестная запись вида %1</source>
        <translation>an unknown record of type %1</translation>
    </message>
    <message>
        <source>зависимость выходит за конец файла</source>
        <translation>a dependency runs past the end of the file</translation>
    </message>
    <message>
        <source>имя зависимости выходит за конец файла</source>
        <translation>a dependency&apos;s name runs past the end of the file</translation>
    </message>
    <message>
        <source>список возможностей выходит за конец файла</source>
        <translation>the list of capabilities runs past the end of the file</translation>
    </message>
    <message>
        <source>имя пакета выходит за конец файла</source>
        <translation>the package name runs past the end of the file</translation>
    </message>
    <message>
        <source>В файле %1 нет картинки: в GIF нет ни одного кадра</source>
        <translation>The file %1 has no picture: the GIF has no frame</translation>
    </message>
    <message>
        <source>Файл %1 повреждён: у картинки GIF нет палитры</source>
        <translation>The file %1 is damaged: the GIF picture has no palette</translation>
    </message>
    <message>
        <source>Файл %1 обрезан: картинка GIF в нём не вся</source>
        <translation>The file %1 is cut short: the GIF picture in it is not whole</translation>
    </message>
    <message>
        <source>Не хватает памяти для чтения картинки GIF из файла %1</source>
        <translation>Not enough memory to read the GIF picture of the file %1</translation>
    </message>
    <message>
        <source>Файл %1 повреждён: картинку GIF в нём не прочесть</source>
        <translation>The file %1 is damaged: its GIF picture cannot be read</translation>
    </message>
    <message>
        <source>Файл %1 обрезан: картинка HEIF в нём не вся</source>
        <translation>The file %1 is cut short: the HEIF picture in it is not whole</translation>
    </message>
    <message>
        <source>Картинка HEIF в файле %1 слишком велика</source>
        <translation>The HEIF picture in the file %1 is too large</translation>
    </message>
    <message>
        <source>Не хватает памяти для чтения картинки HEIF из файла %1</source>
        <translation>Not enough memory to read the HEIF picture of the file %1</translation>
    </message>
    <message>
        <source>Файл %1: такая картинка HEIF не поддерживается (%2)</source>
        <translation>The file %1: such a HEIF picture is not supported (%2)</translation>
    </message>
    <message>
        <source>Файл %1 повреждён: картинку HEIF в нём не прочесть (%2)</source>
        <translation>The file %1 is damaged: its HEIF picture cannot be read (%2)</translation>
    </message>
    <message>
        <source>Файл %1 не является картинкой JPEG, PNG, WebP, HEIC, GIF, TIFF или BMP</source>
        <translation>The file %1 is not a JPEG, PNG, WebP, HEIC, GIF, TIFF or BMP picture</translation>
    </message>
    <message>
        <source>Картинка %1 в файле %2 слишком велика: %3 x %4 точек, для её чтения нужно %5 МБ памяти, а допустимо не больше %6 МБ</source>
        <translation>The %1 picture in the file %2 is too large: %3 x %4 pixels, reading it needs %5 MB of memory, and at most %6 MB is allowed</translation>
    </message>
    <message>
        <source>Не хватает памяти для чтения картинки PNG из файла %1</source>
        <translation>Not enough memory to read the PNG picture of the file %1</translation>
    </message>
    <message>
        <source>Файл %1 обрезан: картинка PNG в нём не вся</source>
        <translation>The file %1 is cut short: the PNG picture in it is not whole</translation>
    </message>
    <message>
        <source>Файл %1 повреждён: картинку PNG в нём не прочесть (%2)</source>
        <translation>The file %1 is damaged: its PNG picture cannot be read (%2)</translation>
    </message>
    <message>
        <source>Файл %1 повреждён: картинку TIFF в нём не прочесть (её части делят одни и те же байты)</source>
        <translation>The file %1 is damaged: its TIFF picture cannot be read (its parts share the same bytes)</translation>
    </message>
    <message>
        <source>Файл %1: такая картинка TIFF не поддерживается (%2)</source>
        <translation>The file %1: such a TIFF picture is not supported (%2)</translation>
    </message>
    <message>
        <source>Не хватает памяти для чтения картинки TIFF из файла %1</source>
        <translation>Not enough memory to read the TIFF picture of the file %1</translation>
    </message>
    <message>
        <source>Файл %1 обрезан: картинка TIFF в нём не вся</source>
        <translation>The file %1 is cut short: the TIFF picture in it is not whole</translation>
    </message>
    <message>
        <source>Файл %1 повреждён: картинку TIFF в нём не прочесть</source>
        <translation>The file %1 is damaged: its TIFF picture cannot be read</translation>
    </message>
    <message>
        <source>Файл %1 повреждён: картинку TIFF в нём не прочесть (%2)</source>
        <translation>The file %1 is damaged: its TIFF picture cannot be read (%2)</translation>
    </message>
    <message>
        <source>Файл %1 обрезан: картинка WebP в нём не вся</source>
        <translation>The file %1 is cut short: the WebP picture in it is not whole</translation>
    </message>
    <message>
        <source>Не хватает памяти для чтения картинки WebP из файла %1</source>
        <translation>Not enough memory to read the WebP picture of the file %1</translation>
    </message>
    <message>
        <source>Файл %1: такая картинка WebP не поддерживается</source>
        <translation>The file %1: such a WebP picture is not supported</translation>
    </message>
    <message>
        <source>Файл %1 повреждён: картинку WebP в нём не прочесть</source>
        <translation>The file %1 is damaged: its WebP picture cannot be read</translation>
    </message>
    <message>
        <source>Файл %1 слишком велик для картинки WebP</source>
        <translation>The file %1 is too large for a WebP picture</translation>
    </message>
    <message>
        <source>без имени</source>
        <translation>untitled</translation>
    </message>
    <message>
        <source>%1,%2</source>
        <translation>%1.%2</translation>
    </message>
    <message>
        <source>«%1»</source>
        <translation>&quot;%1&quot;</translation>
    </message>
    <message>
        <source>создать проект из картинок (JPEG, PNG, WebP, HEIC, GIF, TIFF или BMP), как кнопки
окна, или из готового скина: siemens_iw.txt или siemens_iw.png (с парным файлом
рядом) или пакета .SIS с ними</source>
        <translation>make a project from pictures (JPEG, PNG, WebP, HEIC, GIF, TIFF or BMP), as the
window&apos;s buttons do, or from a finished skin: siemens_iw.txt or siemens_iw.png (with
its pair beside it) or a .SIS package holding them</translation>
    </message>
    <message>
        <source>  taliwen -h, --help  эта справка
  taliwen --version   версия программы
  taliwen --lang ru|en ...
      язык сообщений (без него: выбранный в окне, затем LANGUAGE и LANG)

-o, --output ПУТЬ: куда команда пишет. Параметры каждой команды: taliwen help КОМАНДА
или taliwen КОМАНДА --help. Каждый параметр задаётся один раз; «--» кончает параметры.

Команда не пишет поверх файла, который читает. Ошибки выводятся в стандартный поток
ошибок, код завершения при ошибке 1; недописанных файлов не остаётся.
</source>
        <translation>  taliwen -h, --help  this help
  taliwen --version   the program&apos;s version
  taliwen --lang ru|en ...
      the language of the messages (without it: the one chosen in the window,
      then LANGUAGE and LANG)

-o, --output PATH: where the command writes. The options of each command: taliwen help COMMAND
or taliwen COMMAND --help. Each option is given once; &quot;--&quot; ends the options.

A command never writes over a file it reads. Errors go to standard error,
the exit status on an error is 1; no half-written file is left.
</translation>
    </message>
    <message>
        <source>Картинки %1 в браузере не читаются (файл %2): сохраните её как JPEG, PNG или BMP</source>
        <translation>%1 pictures cannot be read in the browser (file %2): save the picture as JPEG, PNG or BMP</translation>
    </message>
</context>
<context>
    <name>tw::app::Dialogs</name>
    <message>
        <source>Проект Taliwen (*.taliwen)</source>
        <translation>Taliwen project (*.taliwen)</translation>
    </message>
    <message>
        <source>Открыть проект</source>
        <translation>Open project</translation>
    </message>
    <message>
        <source>Сохранить проект</source>
        <translation>Save project</translation>
    </message>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Восстановить</source>
        <translation>Recover</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Позже</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>Заменить</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>Сохранить как...</source>
        <translation>Save as...</translation>
    </message>
    <message>
        <source>Все картинки (*.jpg;*.jpeg;*.png;*.webp;*.heic;*.heif;*.gif;*.tif;*.tiff;*.bmp)|*.jpg;*.jpeg;*.png;*.webp;*.heic;*.heif;*.gif;*.tif;*.tiff;*.bmp|Картинка JPEG (*.jpg)|*.jpg|Картинка JPEG (*.jpeg)|*.jpeg|Картинка PNG (*.png)|*.png|Картинка WebP (*.webp)|*.webp|Картинка HEIC (*.heic;*.heif)|*.heic;*.heif|Картинка GIF (*.gif)|*.gif|Картинка TIFF (*.tif;*.tiff)|*.tif;*.tiff|Картинка BMP (*.bmp)|*.bmp|Все файлы (*)|*</source>
        <translation>All pictures (*.jpg;*.jpeg;*.png;*.webp;*.heic;*.heif;*.gif;*.tif;*.tiff;*.bmp)|*.jpg;*.jpeg;*.png;*.webp;*.heic;*.heif;*.gif;*.tif;*.tiff;*.bmp|JPEG picture (*.jpg)|*.jpg|JPEG picture (*.jpeg)|*.jpeg|PNG picture (*.png)|*.png|WebP picture (*.webp)|*.webp|HEIC picture (*.heic;*.heif)|*.heic;*.heif|GIF picture (*.gif)|*.gif|TIFF picture (*.tif;*.tiff)|*.tif;*.tiff|BMP picture (*.bmp)|*.bmp|All files (*)|*</translation>
    </message>
</context>
<context>
    <name>tw::app::Help</name>
    <message>
        <source>Скин — это два файла, siemens_iw.png и siemens_iw.txt, которые «Сохранить» записывает в папку Files.

Способ 1. Скопируйте оба файла на карту памяти телефона в папку system/apps/Mp3Player/skins/ (на телефоне это e:\system\apps\Mp3Player\skins\), заменив прежние, и перезапустите плеер.

Способ 2. «Сохранить sis» собирает установочный пакет .SIS с плеером и новым скином. Отправьте его на телефон (кабелем, по Bluetooth или через карту памяти) и откройте на телефоне: он установится, как любая программа.</source>
        <translation>A skin is two files, siemens_iw.png and siemens_iw.txt, which &quot;Save&quot; writes into the Files folder.

Way 1. Copy both files to the phone&apos;s memory card into the folder system/apps/Mp3Player/skins/ (on the phone that is e:\system\apps\Mp3Player\skins\), replacing the old ones, and restart the player.

Way 2. &quot;Save sis&quot; builds a .SIS installation package with the player and the new skin. Send it to the phone (by cable, Bluetooth or on the memory card) and open it on the phone: it installs like any program.</translation>
    </message>
    <message>
        <source>Меню:
</source>
        <translation>Menu:
</translation>
    </message>
    <message>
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
    <message>
        <source>
Объекты скина:
  щелчок левой кнопкой — выбрать объект (вокруг него пунктирная рамка)
  стрелки — сдвинуть выбранный объект на точку
  Shift+стрелки — сдвинуть на десять точек
  Esc — снять выбор
  перетаскивание мышью — поставить объект на новое место
  двойной щелчок по значку случайного порядка, повтора или стрелке списка — открыть его в графическом редакторе

Телефон в окне:
  Ctrl+колесо мыши — крупнее или мельче (100, 200, 300, 400 %)</source>
        <translation>
Skin objects:
  left click — select an object (a dotted frame around it)
  arrows — move the selected object by a pixel
  Shift+arrows — move it by ten pixels
  Esc — clear the selection
  dragging with the mouse — put an object in a new place
  double click on the shuffle or repeat mark or a list arrow — open it in a paint program

The phone in the window:
  Ctrl+mouse wheel — larger or smaller (100, 200, 300, 400 %)</translation>
    </message>
</context>
<context>
    <name>tw::app::PlayerViewWindow</name>
    <message>
        <source>Как на телефоне</source>
        <translation>As on the phone</translation>
    </message>
    <message>
        <source>Исполнитель - Песня</source>
        <translation>Artist - Song</translation>
    </message>
    <message>
        <source>как в игровом поле</source>
        <translation>as in the play area</translation>
    </message>
    <message>
        <source>Кнопка Play (staterect)</source>
        <translation>Play button (staterect)</translation>
    </message>
    <message>
        <source>Подсвеченная кнопка</source>
        <translation>Highlighted button</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Отметки, текст, прогресс</source>
        <translation>Marks, text, progress</translation>
    </message>
    <message>
        <source>Стрелки списка</source>
        <translation>List arrows</translation>
    </message>
    <message>
        <source>Название песни</source>
        <translation>Song name</translation>
    </message>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Прогресс</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>&amp;Масштаб:</source>
        <translation>&amp;Zoom:</translation>
    </message>
    <message>
        <source>Все картинки листа на своих местах</source>
        <translation>All the sheet&apos;s pictures in their places</translation>
    </message>
    <message>
        <source>Замечаний к описанию нет.</source>
        <translation>No notes on the description.</translation>
    </message>
    <message>
        <source>Замечания к описанию:</source>
        <translation>Notes on the description:</translation>
    </message>
    <message>
        <source>Все картинки вырезаны из игрового поля.</source>
        <translation>All pictures are cut from the play area.</translation>
    </message>
    <message>
        <source>Вырезаны не из игрового поля:</source>
        <translation>Cut from outside the play area:</translation>
    </message>
</context>
<context>
    <name>tw::app::TForm1</name>
    <message>
        <source>Отменить</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Повторить</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Открыть скин</source>
        <translation>Open skin</translation>
    </message>
    <message>
        <source>Скин (siemens_iw.txt siemens_iw.png *.sis *.SIS);;Все файлы (*)</source>
        <translation>Skin (siemens_iw.txt siemens_iw.png *.sis *.SIS);;All files (*)</translation>
    </message>
    <message>
        <source>Взять файлы плеера из пакета</source>
        <translation>Take the player&apos;s files from a package</translation>
    </message>
    <message>
        <source>Пакет (*.sis *.SIS);;Все файлы (*)</source>
        <translation>Package (*.sis *.SIS);;All files (*)</translation>
    </message>
    <message>
        <source>Новый проект</source>
        <translation>New project</translation>
    </message>
    <message>
        <source>Открыть проект...</source>
        <translation>Open project...</translation>
    </message>
    <message>
        <source>Сохранить проект</source>
        <translation>Save project</translation>
    </message>
    <message>
        <source>Сохранить проект как...</source>
        <translation>Save project as...</translation>
    </message>
    <message>
        <source>Открыть скин...</source>
        <translation>Open skin...</translation>
    </message>
    <message>
        <source>Взять файлы плеера из пакета...</source>
        <translation>Take player files from package...</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Как на телефоне</source>
        <translation>As on the phone</translation>
    </message>
    <message>
        <source>Как установить скин на телефон</source>
        <translation>How to install a skin on the phone</translation>
    </message>
    <message>
        <source>Сочетания клавиш</source>
        <translation>Keyboard shortcuts</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Читается скин %1</source>
        <translation>Reading the skin %1</translation>
    </message>
    <message>
        <source>Читается пакет %1</source>
        <translation>Reading the package %1</translation>
    </message>
    <message>
        <source>Taliwen версия 1.39</source>
        <translation>Taliwen version 1.39</translation>
    </message>
    <message>
        <source>                Автор программы Vantro специально для пользователей портала</source>
        <translation>                Made by Vantro especially for the users of the portal</translation>
    </message>
    <message>
        <source>Координаты расположения объектов</source>
        <translation>The objects&apos; coordinates</translation>
    </message>
    <message>
        <source>Одинаковый вид кнопок</source>
        <translation>Same look for buttons</translation>
    </message>
    <message>
        <source>Выбор вида для кнопок</source>
        <translation>Choice of the buttons&apos; look</translation>
    </message>
    <message>
        <source>Создать</source>
        <translation>Compose</translation>
    </message>
    <message>
        <source>Загрузить картинку</source>
        <translation>Load picture</translation>
    </message>
    <message>
        <source>Загрузить картинку для скина</source>
        <translation>Load a picture for the skin</translation>
    </message>
    <message>
        <source>Загрузить кнопку</source>
        <translation>Load button</translation>
    </message>
    <message>
        <source>Загрузить новую кнопку</source>
        <translation>Load a new button</translation>
    </message>
    <message>
        <source>Сохранить sis</source>
        <translation>Save sis</translation>
    </message>
    <message>
        <source>Сохранить созданный МП3</source>
        <translation>Save the MP3 player made</translation>
    </message>
    <message>
        <source>Панель информации</source>
        <translation>Information panel</translation>
    </message>
    <message>
        <source>Цвет текста</source>
        <translation>Text colour</translation>
    </message>
    <message>
        <source>Изменение цвета информации</source>
        <translation>Change the information&apos;s colour</translation>
    </message>
    <message>
        <source>Цвет таймера</source>
        <translation>Timer colour</translation>
    </message>
    <message>
        <source>Изменение цвета таймера</source>
        <translation>Change the timer&apos;s colour</translation>
    </message>
    <message>
        <source> Све
т
лее</source>
        <translation>Lig
ht
er</translation>
    </message>
    <message>
        <source>Изменение яркости значков действия кнопок</source>
        <translation>Change the brightness of the buttons&apos; action icons</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Читается картинка %1</source>
        <translation>Reading the picture %1</translation>
    </message>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Недавние проекты</source>
        <translation>Recent projects</translation>
    </message>
    <message>
        <source>Сохранить скин</source>
        <translation>Save skin</translation>
    </message>
    <message>
        <source>Сохранить пакет sis...</source>
        <translation>Save sis package...</translation>
    </message>
    <message>
        <source>Открыть папку скина</source>
        <translation>Open the skin folder</translation>
    </message>
    <message>
        <source>&amp;Правка</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;Вид</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Язык / Language</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>&amp;Справка</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Открыть меню</source>
        <translation>Open the menu</translation>
    </message>
    <message>
        <source>Браузер не открылся: нет программы xdg-open (пакет xdg-utils). Адрес страницы: %1</source>
        <translation>The browser did not open: there is no program xdg-open (package xdg-utils). The page&apos;s address: %1</translation>
    </message>
    <message>
        <source>Сохранено: %1siemens_iw.png и siemens_iw.txt</source>
        <translation>Saved: %1siemens_iw.png and siemens_iw.txt</translation>
    </message>
    <message>
        <source>Сохранено: %1</source>
        <translation>Saved: %1</translation>
    </message>
    <message>
        <source>Папки скина ещё нет: её создаёт «Сохранить» (%1)</source>
        <translation>There is no skin folder yet: &quot;Save&quot; makes it (%1)</translation>
    </message>
    <message>
        <source>Папка %1 не открылась: нет программы xdg-open (пакет xdg-utils)</source>
        <translation>The folder %1 did not open: there is no program xdg-open (package xdg-utils)</translation>
    </message>
    <message>
        <source>Крупнее</source>
        <translation>Larger</translation>
    </message>
    <message>
        <source>Мельче</source>
        <translation>Smaller</translation>
    </message>
    <message>
        <source>Как есть</source>
        <translation>Actual size</translation>
    </message>
</context>
</TS>
