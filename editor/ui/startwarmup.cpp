#include "editor/ui/startwarmup.h"

#include "platform/com/classesroot.h"
#include "platform/com/classregistration.h"
#include "platform/com/inprocserver.h"
#include "platform/engine/translationenginelocator.h"

#include <QFontDatabase>
#include <QImageReader>

StartWarmUp::StartWarmUp()
    : thread_([] {
          QImageReader::supportedImageFormats();
          QFontDatabase::families();
          const auto library = ClassesRoot::ReadDefault(
              ClassKeyName(CLSID_TranslationEngineLocator) + u"\\InprocServer32");
          if (library && !library->empty())
              PreloadInprocServer(*library);
      }) {}

StartWarmUp::~StartWarmUp() {
    thread_.join();
}
