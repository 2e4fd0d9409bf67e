<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>tw</name>
    <message>
        <location filename="../skin/history.h" line="+27"/>
        <source>загрузку картинки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>загрузку кнопки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>выбор кнопки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>вид кнопок</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>перемещение</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>осветление значков</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>цвет текста</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>цвет таймера</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>открытие проекта</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>открытие скина</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>новый проект</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>восстановление проекта</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../cli/command_line.cpp" line="+106"/>
        <source>Файл &quot;%1&quot; - это входной файл команды &quot;%2&quot;: запись уничтожила бы его; ничего не записано, выберите другое имя</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+87"/>
        <source>эта справка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+37"/>
        <source>%1 (taliwen %2: как пользоваться)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+35"/>
        <source>Неизвестная команда &quot;%1&quot;; команды: %2 (taliwen --help: как пользоваться)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Неизвестная команда &quot;%1&quot; (может быть, %2?); команды: %3 (taliwen --help: как пользоваться)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Использование:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Параметры:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+12"/>
        <source> (обязателен)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>«--» кончает параметры: всё после него - аргументы, даже если начинается с «-».</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Использование:
  taliwen [ПРОЕКТ.taliwen]
      открыть окно редактора (и в нём проект)
</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+45"/>
        <location line="+19"/>
        <source>Параметр %1 не ждёт значения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-11"/>
        <source>Неизвестный параметр %1 у команды %2 (её параметры: %3--help)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+9"/>
        <location line="+42"/>
        <source>После %1 нужно значение</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-38"/>
        <location line="+35"/>
        <source>Параметр %1 задан дважды</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-31"/>
        <source>%1 не ждёт других аргументов (лишний: %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+4"/>
        <source>%1 ждёт %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Неизвестный язык &quot;%1&quot;: --lang ждёт ru или en</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+17"/>
        <source>--from-skin не сочетается с --background и --button</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+11"/>
        <source>--button ждёт stop, play, back или forward, знак = и картинку</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Кнопка %1 задана дважды</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+11"/>
        <source>предупреждение: имя проекта &quot;%1&quot; не кончается на .taliwen; окно и файловый менеджер узнают проект по этому окончанию</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+24"/>
        <source>export ПРОЕКТ.taliwen [-o ПАПКА]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>записать siemens_iw.png и siemens_iw.txt проекта, как «Сохранить»
(без -o: в папку Files программы); называет записанные файлы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+9"/>
        <source>один проект</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-8"/>
        <location line="+9"/>
        <source>ПАПКА</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-9"/>
        <source>папка (она должна быть), куда записать пару файлов скина</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>package ПРОЕКТ.taliwen --player ПАПКА -o ФАЙЛ.SIS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>собрать пакет, как «Сохранить sis»; ПАПКА хранит файлы плеера;
пакет пишется под именем ФАЙЛ.SIS как есть, а в папку - как ПРОЕКТ.SIS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>папка с файлами плеера (Mp3Player.app и другими)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ФАЙЛ.SIS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>имя пакета, или папка, в которую его записать</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>new [--background КАРТИНКА] [--button stop|play|back|forward=КАРТИНКА]...
              -o ПРОЕКТ.taliwen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>new --from-skin ФАЙЛ -o ПРОЕКТ.taliwen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>создать проект из картинок (JPEG или BMP), как кнопки окна, или из готового скина:
siemens_iw.txt или siemens_iw.png (с парным файлом рядом) или пакета .SIS с ними</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>КАРТИНКА</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>картинка фона, как «Загрузить картинку»</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>КНОПКА=КАРТИНКА</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>картинка кнопки (stop, play, back, forward), как «Загрузить кнопку»</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ФАЙЛ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>готовый скин: siemens_iw.txt, siemens_iw.png или пакет .SIS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ПРОЕКТ.taliwen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>файл проекта, который записать</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>player-files ПАКЕТ.SIS [--replace]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>взять из пакета файлы плеера в папку MP3_Player программы;
другие файлы с теми же именами заменяются только с --replace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>один пакет</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>заменять файлы плеера в папке, которые отличаются от файлов пакета</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>help [КОМАНДА]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>справка о команде (то же, что taliwen КОМАНДА --help), без команды - эта справка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>одну команду</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Папки &quot;%1&quot; нет</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Папка не подходит: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+11"/>
        <location line="+46"/>
        <location line="+49"/>
        <source>Записано: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-81"/>
        <source>Папки с файлами плеера &quot;%1&quot; нет</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Папка с файлами плеера не подходит: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+12"/>
        <source>В папку &quot;%1&quot; нельзя войти</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Пакет не создан: сборка прервана</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+51"/>
        <source>Чтобы заменить их, добавьте --replace.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+18"/>
        <location line="+6"/>
        <source>После %1 ничего не нужно</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Неизвестный параметр %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Лишние аргументы: окно открывает один проект</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>нет дисплея для окна (не заданы DISPLAY и WAYLAND_DISPLAY); команды без окна: taliwen --help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+16"/>
        <source>не хватает памяти</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tw::app::Dialogs</name>
    <message>
        <location filename="../app/project_dialogs.cpp" line="+15"/>
        <source>Проект Taliwen (*.taliwen)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Открыть проект</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+33"/>
        <source>Сохранить проект</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Да</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Нет</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+31"/>
        <source>Отмена</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-18"/>
        <source>Восстановить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Удалить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Позже</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Заменить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Сохранить как...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tw::app::Help</name>
    <message>
        <location filename="../app/help.cpp" line="+14"/>
        <source>Скин — это два файла, siemens_iw.png и siemens_iw.txt, которые «Сохранить» записывает в папку Files.

Способ 1. Скопируйте оба файла на карту памяти телефона в папку system/apps/Mp3Player/skins/ (на телефоне это e:\system\apps\Mp3Player\skins\), заменив прежние, и перезапустите плеер.

Способ 2. «Сохранить sis» собирает установочный пакет .SIS с плеером и новым скином. Отправьте его на телефон (кабелем, по Bluetooth или через карту памяти) и откройте на телефоне: он установится, как любая программа.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Меню:
</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Taliwen версия %1
Редактор скинов для MP3-плеера телефона Siemens SX1.

Автор программы Vantro специально для пользователей портала taliwen.example

Лицензия: GNU General Public License версии 3 или (по вашему выбору) любой более поздней (GPL-3.0-or-later). Программа распространяется без каких-либо гарантий.

Используются: Qt %2, libjpeg-turbo, zlib, FreeType, libzip.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tw::app::TForm1</name>
    <message>
        <location line="-18"/>
        <location filename="../app/project_menu.cpp" line="+104"/>
        <location line="+78"/>
        <source>Отменить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <location filename="../app/project_menu.cpp" line="-77"/>
        <location line="+79"/>
        <source>Повторить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/project_menu.cpp" line="-132"/>
        <source>Открыть скин</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Скин (siemens_iw.txt siemens_iw.png *.sis *.SIS);;Все файлы (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Взять файлы плеера из пакета</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Пакет (*.sis *.SIS);;Все файлы (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Файл</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Новый проект</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Открыть проект...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Сохранить проект</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Сохранить проект как...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Открыть скин...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Взять файлы плеера из пакета...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Выход</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Правка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Язык / Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Справка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Как установить скин на телефон</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Сочетания клавиш</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>О программе</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+149"/>
        <source>Читается скин %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Читается пакет %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../app/tform1.cpp" line="+46"/>
        <source>Taliwen версия 1.39</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+10"/>
        <source>                Автор программы Vantro специально для пользователей портала</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+109"/>
        <source>Координаты расположения объектов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+28"/>
        <source>Одинаковый вид кнопок</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Выбор вида для кнопок</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Создать</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Загрузить картинку</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Загрузить картинку для скина</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Загрузить кнопку</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Загрузить новую кнопку</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Сохранить sis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Сохранить созданный МП3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Панель информации</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Цвет текста</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Изменение цвета информации</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Цвет таймера</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Изменение цвета таймера</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source> Све
т
лее</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Изменение яркости значков действия кнопок</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Сохранить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Отмена</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+166"/>
        <source>Читается картинка %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
