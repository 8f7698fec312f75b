#include "editor/ui/startwarmup.h"

#include "platform/com/classesroot.h"
#include "platform/com/classregistration.h"
#include "platform/com/inprocserver.h"
#include "platform/engine/translationenginelocator.h"

#include <QFontDatabase>
#include <QImageReader>

StartWarmUp::StartWarmUp()
    : thread_([] {
          // In the order the user-interface thread comes to need them; the
          // look-up opens the machine hive.
          const auto library = ClassesRoot::ReadDefault(
              ClassKeyName(CLSID_TranslationEngineLocator) + u"\\InprocServer32");
          QImageReader::supportedImageFormats();
          QFontDatabase::families();
          if (library && !library->empty())
              PreloadInprocServer(*library);
      }) {}

StartWarmUp::~StartWarmUp() {
    thread_.join();
}
