// The report datasets as one JSON text: the form the DANFE and DANFCE reports read their data in.
#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

class TClientDataSet;

// One object per dataset of the list that is no detail of another dataset of the list, as
// GerarJsonDataSet writes it; nothing for an empty list. Dataset errors reach the caller.
QString GerarJsonDataSets(const QList<TClientDataSet *> &aDataSets);

// {"Items": [records], "Name": the dataset's name}. Each record is an array of
// {"Name", "Value" (the field's text), "Size", "Type": "string"} per field, followed by one object
// per detail of the dataset, restricted to the current record, with "Type": "dataset",
// "IndexFieldNames" and "MasterFields". The first record is written before the end is tested, so
// an empty dataset still gives one record of empty values. Leaves the dataset on its last record.
QJsonObject GerarJsonDataSet(TClientDataSet &aDataSet);
