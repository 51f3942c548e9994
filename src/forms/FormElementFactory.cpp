/*
 * Maps a field's "type" text to an element kind, creates it and calls setup on it. "list" and
 * "radio_button" share the single-select element.
 */
#include "forms/FormElementFactory.h"

#include "forms/FeImage.h"
#include "forms/FeMap.h"
#include "forms/FeParag.h"
#include "forms/FeSingleSelect.h"
#include "forms/FeText.h"

FormElement *FormElementFactory::make(const QJsonObject &field, QWidget *parent)
{
    const QJsonValue type = field.value(QLatin1String("type"));
    // A missing or non-string "type" becomes an empty string and matches no kind.
    const QString t = type.isString() ? type.toString() : QString();
    FormElement *element = nullptr;
    if (t == QLatin1String("text"))
        element = new FeText(parent);
    else if (t == QLatin1String("paragraph"))
        element = new FeParag(parent);
    else if (t == QLatin1String("list") || t == QLatin1String("radio_button"))
        element = new FeSingleSelect(parent);
    else if (t == QLatin1String("map"))
        element = new FeMap(parent);
    else if (t == QLatin1String("file"))
        element = new FeImage(parent);
    // An unknown type creates nothing and returns null, so the caller has to check the result.
    if (element)
        element->setup(field);
    return element;
}
