#pragma once
// The court's code lists that the pick-list dialogs offer: the file each
// list comes from, the built-in extra-budget lists that stand in when the
// court's files are missing (a copy of them is kept in the data folder), the
// loading of the dialog's dataset and its as-you-type filters.

#include "platform/dataset/ClientDataSet.h"

#include <QList>
#include <QString>

class TudmGeral;

namespace orb::cadastros {

struct ItemLista {
    QString codigo;
    QString descricao;
};

// The built-in rows of list "03" or "08", in their order; empty for others.
QList<ItemLista> ListaEmbutida(const QString &lista);
// The court file of a list: the fixed names of "03" and "08", the year's
// funding sources for "01", the year's budget revenue for "11" and "15";
// empty for "20" and for unknown lists (and for the year's files without an
// export state).
QString ArquivoDaLista(const QString &lista, const TudmGeral *geral);

enum class CargaLista {
    Carregada,  // the dataset is open on the list's rows
    SemArquivo, // the court's file is missing: the dataset stays closed
};

// Fills cdsDados (CODIGO, DESCRICAO, in CODIGO order) with list LISTA: the
// court's file in pastaTribunal when there is one; for "03" and "08" without
// it, the built-in list, also written as a data packet under the same name
// into pastaDados (a failed write raises); for "20" the extra-budget record
// types of the export state. The court's folder is never written.
CargaLista CarregaLista(orb::ds::ClientDataSet &cdsDados, const QString &LISTA, const TudmGeral *geral,
                        const QString &pastaTribunal, const QString &pastaDados);

// The messages of a missing court file and of the help button.
QString TextoArquivoNaoEncontrado();
QString TextoAtualizeArquivo();
// The missing-file message in its "ATENÇÃO" box.
void AvisaArquivoNaoEncontrado();

// The search of the code list: a code alone keeps the rows whose trimmed
// CODIGO begins with it as typed; a description keeps the rows whose
// trimmed DESCRICAO contains it (letter case aside), and the code, when
// given too, must begin CODIGO; neither shows every row. Goes to the first
// row; nothing happens on a closed dataset.
void FiltraLista(orb::ds::DataSet &cdsDados, const QString &codigo, const QString &descricao);

// Loads the court's sub-element file (ELEMENTO, SUB, DESCRICAO) and keeps
// the element's rows; when the element has none, every row stays and
// doElemento turns false.
CargaLista CarregaSubelementos(orb::ds::ClientDataSet &cdsDados, const QString &arquivo, const QString &elemento,
                               bool &doElemento);
// The search of the sub-element list, inside the element's rows (all rows
// when elemento is empty): a code keeps the SUB beginning with it, else a
// description keeps the DESCRICAO containing it (letter case aside).
void FiltraSubelementos(orb::ds::DataSet &cdsDados, const QString &elemento, const QString &codigo,
                        const QString &descricao);

} // namespace orb::cadastros
